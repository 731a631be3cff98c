/*
 * Turns the reasons a source failed or fell short into the Japanese text of its tip. One reason
 * goes through two steps: first the texts built from its count or detail, then a table of fixed
 * texts by kind, with one general text when neither knows the kind. Tips for several reasons are
 * built from these single ones, one line each, joined by newlines. The line for waiting read marks
 * can be taken out and put back later, so its wording is tied to a pattern further down.
 */
#include "sourcefailures.h"

#include <QRegularExpression>
#include <QStringList>

namespace SourceFailures {
namespace {

// The pattern in withMarksWaiting matches this exact wording: change both together, or old lines
// stay in the tip beside the new one.
QString waitingLine(qint64 count) {
    return QStringLiteral("既読 %1 件がサーバーへの送信を待っています").arg(count);
}

// An account without its password names itself, and says where the password is given; a
// password the server refused says so.
QString passwordTip(const Reason &r) {
    // Without a name the empty result sends tip() on to the table's fixed text for NoPassword.
    if (r.detail.isEmpty())
        return {};
    QString text =
        QStringLiteral("%1 のパスワードが必要です（ダブルクリックで入力）").arg(r.detail);
    // Here the count is a flag rather than an amount: above 0 it adds the second line, which
    // repeats the name.
    if (r.count > 0)
        text += QStringLiteral("\n%1: ログインできません（ユーザー名かパスワード）").arg(r.detail);
    return text;
}

// The tips that carry a number or a time.
QString countedTip(const Reason &r) {
    switch (r.kind) {
    case Reason::HttpStatus:
        return QStringLiteral("HTTP %1").arg(r.count);
    case Reason::MoreItems:
        return QStringLiteral("最初の %1 件だけを表示しています").arg(r.count);
    case Reason::TreeFull:
        return QStringLiteral("一覧に入る %1 件を超えた分は表示していません").arg(r.count);
    case Reason::WithoutText:
        return QStringLiteral("本文のない項目 %1 件を省略しました").arg(r.count);
    case Reason::MarksWaiting:
        return waitingLine(r.count);
    case Reason::AskedAgainAt:
        return QStringLiteral("早くても %1 に取得し直します").arg(r.detail);
    case Reason::NoPassword:
        return passwordTip(r);
    // Empty means "no counted text for this kind", which tip() takes as the sign to search the
    // table.
    default:
        return {};
    }
}

struct Known {
    Reason::Kind kind;
    // Views a string literal, which lives as long as the program, so the table can be constexpr;
    // tip() copies it into a QString.
    QStringView tip;
};

// Every other kind but Unreached (Qt's own failures of the connection).
constexpr Known FixedTips[] = {
    {Reason::CertificateExpired, u"証明書の期限が切れています"},
    {Reason::CertificateUntrusted, u"証明書を信頼できません"},
    {Reason::SecureConnectionFailed, u"安全に接続できません"},
    {Reason::TimedOut, u"応答がありません"},
    {Reason::NotInTime, u"応答がありません"},
    {Reason::TooManyRedirects, u"転送が多すぎます"},
    {Reason::TooLarge, u"大きすぎます"},
    {Reason::UnknownEncoding, u"読めない形式です"},
    {Reason::NotWebAddress, u"http・https のアドレスではありません"},
    {Reason::AddressTooLong, u"アドレスが長すぎます"},
    {Reason::GzipUnusable, u"圧縮を展開できません"},
    {Reason::GzipCut, u"圧縮が途中で切れています"},
    {Reason::GzipDamaged, u"圧縮が壊れています"},
    {Reason::PageEmpty, u"ページが空です"},
    {Reason::PageCut, u"ページが途中で切れています"},
    {Reason::NotModifiedToPlain, u"サーバーの応答が不正です（304）"},
    {Reason::NotAFeed, u"フィードではありません"},
    {Reason::RootNotFeed, u"フィードではありません"},
    {Reason::UnmarkedUtf16, u"フィードではありません"},
    {Reason::JsonWithoutVersion, u"フィードではありません"},
    {Reason::JsonVersionUnknown, u"フィードではありません"},
    {Reason::DeclaredFeedIsNone, u"ページが示す先はフィードではありません"},
    {Reason::MalformedXml, u"フィードを読めません"},
    {Reason::MalformedJson, u"フィードを読めません"},
    {Reason::JsonTooDeep, u"フィードが深すぎます"},
    {Reason::BreaksOff, u"フィードが途中で切れています"},
    {Reason::JsonBreaksOff, u"フィードが途中で切れています"},
    {Reason::EmptyDocument, u"フィードが空です"},
    {Reason::NestedTooDeeply, u"フィードが深すぎます"},
    {Reason::DeclaresEntities, u"フィードを読めません"},
    {Reason::NoItems, u"フィードに項目がありません"},
    {Reason::RoundLate, u"時間内に応答がありません"},
    {Reason::RoundNotAsked, u"時間切れで取得していません"},
    {Reason::LeftAlone, u"サーバーの求めで待っています"},
    {Reason::LoginRefused, u"ログインできません（ユーザー名かパスワード）"},
    {Reason::ApiDisabled, u"このユーザーの API が無効です"},
    {Reason::SessionEnded, u"セッションが切れました"},
    {Reason::ServerError, u"サーバーがエラーを返しました"},
    {Reason::ServerReported, u"サーバーがエラーを返しました"},
    {Reason::NotTtrss, u"Tiny Tiny RSS の API ではありません"},
    {Reason::NoPassword, u"パスワードがありません"},
    {Reason::TooManyFeeds, u"フィードが多すぎます"},
    {Reason::NoSession, u"ログインの応答が不正です"},
    {Reason::FeedListNotList, u"フィード一覧の応答が不正です"},
    {Reason::ArticleListNotList, u"記事一覧の応答が不正です"},
    {Reason::NotArticleId, u"このサーバーの記事 ID ではありません"},
};

// The kinds that say what an answered source leaves out, each a line of its own.
bool isShortfall(Reason::Kind kind) {
    return kind == Reason::MoreItems || kind == Reason::TreeFull || kind == Reason::WithoutText ||
           kind == Reason::NoItems || kind == Reason::MarksWaiting;
}

QString shortfallLine(const Reason &reason) {
    if (isShortfall(reason.kind))
        return tip(reason);
    // Other kinds tell why reading stopped, so their tip goes in brackets: BreaksOff gives
    // "途中までを表示しています（フィードが途中で切れています）".
    return QStringLiteral("途中までを表示しています（%1）").arg(tip(reason));
}

} // namespace

QString tip(const Reason &reason) {
    if (const QString counted = countedTip(reason); !counted.isEmpty())
        return counted;
    for (const Known &known : FixedTips) {
        if (known.kind == reason.kind)
            return known.tip.toString();
    }
    // A kind with neither a counted text nor a table entry ends here, so a new kind left out of
    // both reads as a failed connection.
    return QStringLiteral("接続できません");
}

// A failed account's reasons may carry the marks that wait for it: a line of their own.
QString tip(const Reasons &failure) {
    if (failure.isEmpty())
        return {};
    QString text = tip(failure.first());
    // Of the reasons after the first, only the waiting marks get a line.
    for (const Reason &reason : failure) {
        if (reason.kind == Reason::MarksWaiting)
            text += u'\n' + waitingLine(reason.count);
    }
    return text;
}

QString shortfallTip(const Reasons &reasons) {
    QStringList lines;
    for (const Reason &reason : reasons)
        lines << shortfallLine(reason);
    return lines.join(u'\n');
}

QString withMarksWaiting(const QString &tip, qsizetype count) {
    // Anchored at both ends, so only a whole line of this wording matches. The count must stay
    // plain digits, as %1 writes it: grouped ones such as "1,200" would not match \d+.
    static const QRegularExpression line(
        QStringLiteral("^既読 \\d+ 件がサーバーへの送信を待っています$"));
    // Skipping empty parts keeps an empty tip from leaving a blank first line: "" with count 3
    // gives the waiting line alone.
    QStringList lines = tip.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString &each) { return line.match(each).hasMatch(); });
    if (count > 0)
        lines << waitingLine(count);
    return lines.join(u'\n');
}

} // namespace SourceFailures
