#include "sourcefailures.h"

#include "headlines/treebuilder.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace SourceFailures {

QString notAFeed(const QString &what) {
    return QStringLiteral("not a feed (%1)").arg(what);
}

namespace {

const QRegularExpression &waitingPattern() {
    static const QRegularExpression waiting(
        QStringLiteral("^(\\d+) read marks? waits? to be sent"));
    return waiting;
}

QString waitingLine(const QString &count) {
    return QStringLiteral("既読 %1 件がサーバーへの送信を待っています").arg(count);
}

// The tip's line for the marks still to be sent, when the reasons name them.
QString waitingTip(const QString &reasons) {
    for (const QString &reason : reasons.split(QStringLiteral("; "), Qt::SkipEmptyParts)) {
        if (const QRegularExpressionMatch m = waitingPattern().match(reason); m.hasMatch())
            return waitingLine(m.captured(1));
    }
    return {};
}

} // namespace

QString marksWaiting(qsizetype count) {
    return count == 1 ? QStringLiteral("1 read mark waits to be sent to the server")
                      : QStringLiteral("%1 read marks wait to be sent to the server").arg(count);
}

bool isMarksWaiting(const QString &reason) {
    return waitingPattern().match(reason).hasMatch();
}

QString withMarksWaiting(const QString &tip, qsizetype count) {
    static const QRegularExpression line(
        QStringLiteral("^既読 \\d+ 件がサーバーへの送信を待っています$"));
    QStringList lines = tip.split(u'\n', Qt::SkipEmptyParts);
    lines.removeIf([](const QString &each) { return line.match(each).hasMatch(); });
    if (count > 0)
        lines << waitingLine(QString::number(count));
    return lines.join(u'\n');
}

namespace {

// The tip of a reason, by how it starts.
QString firstTip(const QString &reason) {
    static const QRegularExpression status(QStringLiteral("HTTP status (\\d{3})"));
    if (const QRegularExpressionMatch match = status.match(reason); match.hasMatch())
        return QStringLiteral("HTTP %1").arg(match.captured(1));
    struct Known {
        QStringView start;
        QStringView tip;
    };
    // By the start of the loader's, the reader's and the list's own reasons.
    static constexpr std::array<Known, 26> known{{
        {u"not a feed", u"フィードではありません"},
        {u"the server's certificate has expired", u"証明書の期限が切れています"},
        {u"the server's certificate is not trusted", u"証明書を信頼できません"},
        {u"the secure connection failed", u"安全に接続できません"},
        {u"the server sent nothing", u"応答がありません"},
        {u"the page did not arrive", u"応答がありません"},
        {u"too many redirects", u"転送が多すぎます"},
        {u"the page is larger", u"大きすぎます"},
        {u"the page comes in an unknown encoding", u"読めない形式です"},
        {u"not an http or https address", u"http・https のアドレスではありません"},
        {u"the address is longer", u"アドレスが長すぎます"},
        {u"malformed feed", u"フィードを読めません"},
        {u"the feed breaks off", u"フィードが途中で切れています"},
        {u"the document declares entities", u"フィードを読めません"},
        {u"the page is empty", u"ページが空です"},
        {u"the page ends before its", u"ページが途中で切れています"},
        {u"no answer within the", u"時間内に応答がありません"},
        {u"not asked: the round of sources ran out", u"時間切れで取得していません"},
        {u"the server asked to be left alone", u"サーバーの求めで待っています"},
        {u"the server refused the login", u"ログインできません（ユーザー名かパスワード）"},
        {u"the server's API is disabled", u"このユーザーの API が無効です"},
        {u"the server ended the session", u"セッションが切れました"},
        {u"the server reported", u"サーバーがエラーを返しました"},
        {u"the server's answer is not one of Tiny Tiny RSS",
         u"Tiny Tiny RSS の API ではありません"},
        {u"no password for this account", u"パスワードがありません"},
        {u"not fetched: the account has more than", u"フィードが多すぎます"},
    }};
    for (const Known &k : known) {
        if (reason.startsWith(k.start))
            return k.tip.toString();
    }
    return QStringLiteral("接続できません");
}

} // namespace

// A failed account's reason may carry the marks that wait for it: a line of their own.
QString tip(const QString &reason) {
    const QString waiting = waitingTip(reason);
    return waiting.isEmpty() ? firstTip(reason) : firstTip(reason) + u'\n' + waiting;
}

QString moreItems(qsizetype held) {
    return QStringLiteral("more than %1 items: the first %1 are shown").arg(held);
}

QString treeFull() {
    // Every source past a full tree gives this reason: one text, shared by all of them.
    static const QString reason =
        QStringLiteral("the list holds %1 headlines: the rest are not shown").arg(MaxHeadlines);
    return reason;
}

QString withoutText(qsizetype left) {
    if (left == 1)
        return QStringLiteral("1 item without any text or link was left out");
    return QStringLiteral("%1 items without any text or link were left out").arg(left);
}

QString noItems() {
    return QStringLiteral("the feed has no items");
}

QString withReason(const QString &reasons, const QString &reason) {
    if (reasons.isEmpty())
        return reason;
    if (reasons.split(QStringLiteral("; ")).contains(reason))
        return reasons;
    return reasons + QStringLiteral("; ") + reason;
}

namespace {

// The tip's line for one reason a source is shown only in part.
QString shortfallLine(const QString &reason) {
    static const QRegularExpression more(QStringLiteral("^more than (\\d+) items"));
    static const QRegularExpression full(QStringLiteral("^the list holds (\\d+) headlines"));
    static const QRegularExpression untexted(
        QStringLiteral("^(\\d+) items? without any text or link"));
    if (const QRegularExpressionMatch m = more.match(reason); m.hasMatch())
        return QStringLiteral("最初の %1 件だけを表示しています").arg(m.captured(1));
    if (const QRegularExpressionMatch m = full.match(reason); m.hasMatch())
        return QStringLiteral("一覧に入る %1 件を超えた分は表示していません").arg(m.captured(1));
    if (const QRegularExpressionMatch m = untexted.match(reason); m.hasMatch())
        return QStringLiteral("本文のない項目 %1 件を省略しました").arg(m.captured(1));
    if (reason == noItems())
        return QStringLiteral("フィードに項目がありません");
    if (const QRegularExpressionMatch m = waitingPattern().match(reason); m.hasMatch())
        return waitingLine(m.captured(1));
    return QStringLiteral("途中までを表示しています（%1）").arg(tip(reason));
}

} // namespace

QString shortfallTip(const QString &reasons) {
    QStringList lines;
    for (const QString &reason : reasons.split(QStringLiteral("; "), Qt::SkipEmptyParts))
        lines << shortfallLine(reason);
    return lines.join(u'\n');
}

} // namespace SourceFailures
