/*
 * Checks the wording of failure and shortfall reasons without a network: reasons are made by hand
 * and turned into text. A Reason holds a kind, two numbers and a detail, and its kind decides
 * which of these enter the text. One large table pairs reasons with their English line from
 * ReasonText and their Japanese tip from SourceFailures; a sweep over the kinds then guards the
 * one tip that blames the connection. The remaining tests build Reasons lists, where the order of
 * adding decides the order of the text and a repeated reason is dropped.
 */
#include "feeds/sourcefailures.h"
#include "net/reason.h"
#include "net/reasontext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The test table keeps its first column as a meta-type value, and QFETCH reads it back by that
// type. The macro has to stand at global scope, before the first use of Reason as a column.
Q_DECLARE_METATYPE(Reason)

// A reason's two texts, both made from its kind: the English line of the command line and the
// Japanese tip of the window. A reason the window cannot name is "接続できません", which sends a
// user to check the network: only a connection that failed may say so.
class TestSourceFailures : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void texts_data();
    void texts();
    void onlyAFailedConnectionCannotConnect();
    void aFailureTellsTheMarksThatWait();
    void aShortfallHasALineForEachReason();
    void aReasonIsListedOnce();
};

namespace {

// For kinds whose text needs a number: it goes into the first numeric member, and the second
// number and the detail keep their defaults. The kind gives the unit, so 404 is a status, 120000
// milliseconds and 9 a line.
Reason counted(Reason::Kind kind, qint64 count) {
    return {kind, count};
}

// For kinds whose text quotes something. The two zeros hold the places of the numeric members, so
// that the text lands in the detail.
Reason detailed(Reason::Kind kind, const QString &detail) {
    return {kind, 0, 0, detail};
}

} // namespace

// Qt Test runs texts() once for each row made here, matching the two functions by the _data
// suffix. A new kind of reason needs a row here for its exact wording, since the sweep over the
// kinds checks little more than that its texts are not empty.
void TestSourceFailures::texts_data() {
    QTest::addColumn<Reason>("reason");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("tip");
    // The values are streamed in the order of the addColumn calls, and Qt Test checks their types
    // against the columns. The typed parameters turn the braced reasons and string literals of the
    // rows into exactly Reason and QString.
    const auto row = [](const char *name, const Reason &reason, const QString &english,
                        const QString &tip) { QTest::newRow(name) << reason << english << tip; };
    // The loader's.
    row("unreached", detailed(Reason::Unreached, u"Connection refused"_s), u"Connection refused"_s,
        u"接続できません"_s);
    // The number appears in both texts here, while the kinds that carry a library's message, such
    // as the certificate ones, keep it to the English line and leave it out of the tip.
    row("HTTP status", counted(Reason::HttpStatus, 404),
        u"the server answered with HTTP status 404"_s, u"HTTP 404"_s);
    row("certificate expired", detailed(Reason::CertificateExpired, u"x"_s),
        u"the server's certificate has expired (x)"_s, u"証明書の期限が切れています"_s);
    row("certificate untrusted", detailed(Reason::CertificateUntrusted, u"x"_s),
        u"the server's certificate is not trusted (x)"_s, u"証明書を信頼できません"_s);
    row("secure connection", detailed(Reason::SecureConnectionFailed, u"x"_s),
        u"the secure connection failed (x)"_s, u"安全に接続できません"_s);
    row("time-out", {Reason::TimedOut}, u"the server sent nothing within the time-out"_s,
        u"応答がありません"_s);
    // Shares its tip with the time-out above, though the English tells silence from a page that
    // came too slowly. The count is in milliseconds and is printed as it stands, unlike the
    // round's limits further down, which are printed in seconds.
    row("deadline", counted(Reason::NotInTime, 120000),
        u"the page did not arrive within 120000 ms"_s, u"応答がありません"_s);
    row("redirects", {Reason::TooManyRedirects}, u"too many redirects (a redirect loop?)"_s,
        u"転送が多すぎます"_s);
    row("too large", counted(Reason::TooLarge, 33554432),
        u"the page is larger than 33554432 bytes"_s, u"大きすぎます"_s);
    row("unknown encoding", detailed(Reason::UnknownEncoding, u"br"_s),
        u"the page comes in an unknown encoding: br"_s, u"読めない形式です"_s);
    row("not a web address", detailed(Reason::NotWebAddress, u"ftp://a/"_s),
        u"not an http or https address: ftp://a/"_s, u"http・https のアドレスではありません"_s);
    row("address too long", counted(Reason::AddressTooLong, 8192),
        u"the address is longer than 8192 characters"_s, u"アドレスが長すぎます"_s);
    row("gzip unusable", {Reason::GzipUnusable}, u"the compressed page cannot be unpacked"_s,
        u"圧縮を展開できません"_s);
    row("gzip cut", {Reason::GzipCut}, u"the compressed page ends before its data does"_s,
        u"圧縮が途中で切れています"_s);
    row("gzip damaged", {Reason::GzipDamaged}, u"the compressed page is damaged"_s,
        u"圧縮が壊れています"_s);
    row("page empty", {Reason::PageEmpty}, u"the page is empty"_s, u"ページが空です"_s);
    row("page cut", {Reason::PageCut}, u"the page ends before its </html>: it arrived cut short"_s,
        u"ページが途中で切れています"_s);
    row("304 to a plain request", {Reason::NotModifiedToPlain},
        u"the server answered 304 to a plain request"_s, u"サーバーの応答が不正です（304）"_s);
    // The readers'.
    row("not a feed", detailed(Reason::NotAFeed, u"an HTML page"_s), u"not a feed (an HTML page)"_s,
        u"フィードではありません"_s);
    // The root's name comes without brackets, and the text adds them: svg becomes <svg>. Several
    // kinds of "not a feed" share one Japanese tip and differ in the English line alone.
    row("root", detailed(Reason::RootNotFeed, u"svg"_s), u"not a feed: the root element is <svg>"_s,
        u"フィードではありません"_s);
    row("unmarked UTF-16", {Reason::UnmarkedUtf16},
        u"not a feed: UTF-16 text without a byte-order mark"_s, u"フィードではありません"_s);
    row("JSON without version", {Reason::JsonWithoutVersion},
        u"not a feed: a JSON document without a JSON Feed version"_s, u"フィードではありません"_s);
    row("JSON version unknown", detailed(Reason::JsonVersionUnknown, u"9"_s),
        u"not a feed: JSON Feed version 9 is not known"_s, u"フィードではありません"_s);
    row("declared feed is none", detailed(Reason::DeclaredFeedIsNone, u"http://a/f"_s),
        u"not a feed (the page names http://a/f as its feed, which is none)"_s,
        u"ページが示す先はフィードではありません"_s);
    // Both numbers are used here: 3 is the line and 7 the column. Swapping them would still give a
    // plausible sentence, so the row uses two different values.
    row("malformed XML", {Reason::MalformedXml, 3, 7, u"Opening and ending tag mismatch."_s},
        u"malformed feed at line 3, column 7: Opening and ending tag mismatch."_s,
        u"フィードを読めません"_s);
    // JSON faults are placed by byte, so the first number is an offset, 12, and the second stays 0
    // and is not printed.
    row("malformed JSON", {Reason::MalformedJson, 12, 0, u"garbage at the end"_s},
        u"malformed feed at byte 12: garbage at the end (JSON Feed)"_s, u"フィードを読めません"_s);
    row("JSON too deep", counted(Reason::JsonTooDeep, 64),
        u"malformed feed: the JSON Feed nests deeper than 64 levels"_s, u"フィードが深すぎます"_s);
    row("breaks off", counted(Reason::BreaksOff, 9), u"the feed breaks off at line 9"_s,
        u"フィードが途中で切れています"_s);
    // Same tip as the XML feed that breaks off, but the count is in bytes and not in lines: 90
    // means that 90 bytes were read before the text ended.
    row("JSON breaks off", counted(Reason::JsonBreaksOff, 90),
        u"the feed breaks off after 90 bytes: the JSON Feed does not end"_s,
        u"フィードが途中で切れています"_s);
    row("empty document", {Reason::EmptyDocument}, u"the document is empty"_s,
        u"フィードが空です"_s);
    row("nested too deeply", {Reason::NestedTooDeeply}, u"the feed is nested too deeply"_s,
        u"フィードが深すぎます"_s);
    row("entities", {Reason::DeclaresEntities},
        u"the document declares entities, which are not read"_s, u"フィードを読めません"_s);
    // What an answered source leaves out.
    row("more items", counted(Reason::MoreItems, 200),
        u"more than 200 items: the first 200 are shown"_s, u"最初の 200 件だけを表示しています"_s);
    row("tree full", counted(Reason::TreeFull, 32767),
        u"the list holds 32767 headlines: the rest are not shown"_s,
        u"一覧に入る 32767 件を超えた分は表示していません"_s);
    // A count of 1 changes both noun and verb in English, "1 item ... was", against "2 items ...
    // were" in the next row. The Japanese has one form for both, with the number put in.
    row("one without text", counted(Reason::WithoutText, 1),
        u"1 item without any text or link was left out"_s, u"本文のない項目 1 件を省略しました"_s);
    row("some without text", counted(Reason::WithoutText, 2),
        u"2 items without any text or link were left out"_s,
        u"本文のない項目 2 件を省略しました"_s);
    row("no items", {Reason::NoItems}, u"the feed has no items"_s, u"フィードに項目がありません"_s);
    // The round's.
    row("late", counted(Reason::RoundLate, 1500),
        u"no answer within the 1.5 s that a round of sources may take"_s,
        u"時間内に応答がありません"_s);
    // The round's limits come in milliseconds and are told in seconds: 120000 reads "120 s", and
    // 1500 in the row above reads "1.5 s", so the fraction must not be lost by whole-number
    // division.
    row("not asked", counted(Reason::RoundNotAsked, 120000),
        u"not asked: the round of sources ran out of its 120 s"_s, u"時間切れで取得していません"_s);
    row("left alone", detailed(Reason::LeftAlone, u"09:05:00"_s),
        u"the server asked to be left alone until 09:05:00 (Retry-After)"_s,
        u"サーバーの求めで待っています"_s);
    row("asked again", detailed(Reason::AskedAgainAt, u"09:05:00"_s),
        u"asked again at 09:05:00 at the earliest"_s, u"早くても 09:05:00 に取得し直します"_s);
    // The accounts'.
    row("login refused", {Reason::LoginRefused},
        u"the server refused the login (user name or password)"_s,
        u"ログインできません（ユーザー名かパスワード）"_s);
    row("API disabled", {Reason::ApiDisabled},
        u"the server's API is disabled for this user (enable it in the server's preferences)"_s,
        u"このユーザーの API が無効です"_s);
    row("session ended", {Reason::SessionEnded}, u"the server ended the session"_s,
        u"セッションが切れました"_s);
    row("server error", {Reason::ServerError}, u"the server reported an error"_s,
        u"サーバーがエラーを返しました"_s);
    row("server reported", detailed(Reason::ServerReported, u"INCORRECT_USAGE"_s),
        u"the server reported INCORRECT_USAGE"_s, u"サーバーがエラーを返しました"_s);
    row("not Tiny Tiny RSS", {Reason::NotTtrss},
        u"the server's answer is not one of Tiny Tiny RSS's API"_s,
        u"Tiny Tiny RSS の API ではありません"_s);
    row("no password", {Reason::NoPassword}, u"no password for this account"_s,
        u"パスワードがありません"_s);
    // With an account in the detail, the tip names it and tells how to enter the password. The
    // English line stays the same as without one.
    row("no password, the account named", detailed(Reason::NoPassword, u"admin@rss.example.org"_s),
        u"no password for this account"_s,
        u"admin@rss.example.org のパスワードが必要です（ダブルクリックで入力）"_s);
    // The first number set to 1 marks a password that was tried and refused. The English then
    // becomes the line of a refused login, and the tip gains a second line, the account's name
    // followed by the tip of LoginRefused.
    row("password refused", {Reason::NoPassword, 1, 0, u"admin@rss.example.org"_s},
        u"the server refused the login (user name or password)"_s,
        u"admin@rss.example.org のパスワードが必要です（ダブルクリックで入力）\n"
        "admin@rss.example.org: ログインできません（ユーザー名かパスワード）"_s);
    row("too many feeds", counted(Reason::TooManyFeeds, 1000),
        u"not fetched: the account has more than 1000 feeds"_s, u"フィードが多すぎます"_s);
    row("no session", {Reason::NoSession}, u"the server's login answer holds no session"_s,
        u"ログインの応答が不正です"_s);
    row("feed list", {Reason::FeedListNotList}, u"the server's list of feeds is not a list"_s,
        u"フィード一覧の応答が不正です"_s);
    row("article list", {Reason::ArticleListNotList},
        u"the server's list of articles is not a list"_s, u"記事一覧の応答が不正です"_s);
    row("not an article id", {Reason::NotArticleId}, u"not an article id of this server"_s,
        u"このサーバーの記事 ID ではありません"_s);
    // As with the items left out, 1 needs its own English, "mark waits", against "marks wait" for
    // 3 in the next row.
    row("one mark waits", counted(Reason::MarksWaiting, 1),
        u"1 read mark waits to be sent to the server"_s,
        u"既読 1 件がサーバーへの送信を待っています"_s);
    row("marks wait", counted(Reason::MarksWaiting, 3),
        u"3 read marks wait to be sent to the server"_s,
        u"既読 3 件がサーバーへの送信を待っています"_s);
}

// QTEST compares with the named column of the current row, so the expected texts need no QFETCH.
// It returns at the first mismatch, so a wrong English line hides a wrong tip in the same row.
void TestSourceFailures::texts() {
    QFETCH(Reason, reason);
    QTEST(ReasonText::english(reason), "english");
    QTEST(SourceFailures::tip(reason), "tip");
}

// Walks the kinds by number, from the one after None up to KindCount, so a kind added between them
// is covered without a change here. This needs the enumerators to be consecutive, with KindCount
// last.
void TestSourceFailures::onlyAFailedConnectionCannotConnect() {
    for (int kind = Reason::None + 1; kind < Reason::KindCount; ++kind) {
        // Both numbers and the detail are filled, so that whichever of them a kind's text uses,
        // there is something to print.
        const Reason reason{Reason::Kind(kind), 1, 1, u"x"_s};
        const QString tip = SourceFailures::tip(reason);
        // A kind without a text in either language fails here. The message gives its number,
        // because its English text may be the very thing that is empty.
        QVERIFY2(!tip.isEmpty() && !ReasonText::english(reason).isEmpty(),
                 qPrintable(QString::number(kind)));
        // Comparing the two truth values checks both directions: Unreached must have this tip, and
        // a kind other than Unreached must not.
        QVERIFY2((tip == u"接続できません"_s) == (reason.kind == Reason::Unreached),
                 qPrintable(ReasonText::english(reason)));
    }
}

// A failed account's tip says why it failed, and how many marks wait for its server; the
// command line says both on one line, the waiting marks after the reason.
void TestSourceFailures::aFailureTellsTheMarksThatWait() {
    // A single Reason converts to a list of one, and add() appends to it. The login failure comes
    // first, so it leads both texts.
    Reasons failure = Reason{Reason::LoginRefused};
    failure.add(counted(Reason::MarksWaiting, 2));
    QCOMPARE(
        SourceFailures::tip(failure),
        u"ログインできません（ユーザー名かパスワード）\n既読 2 件がサーバーへの送信を待っています"_s);
    QCOMPARE(ReasonText::english(failure),
             u"the server refused the login (user name or password); 2 read marks wait to be "
             "sent to the server"_s);
    // An empty list gives an empty tip, not a general failure text, so a source without a failure
    // can be passed through the same call.
    QCOMPARE(SourceFailures::tip(Reasons()), QString());
}

void TestSourceFailures::aShortfallHasALineForEachReason() {
    Reasons shortfall = Reason{Reason::BreaksOff, 4};
    shortfall.add(counted(Reason::WithoutText, 2));
    shortfall.add({Reason::GzipCut});
    // The two reasons that mean a cut-off answer are wrapped in "shown up to here (...)", while
    // the omitted items keep their own sentence. The lines follow the order of adding: the two
    // wrapped ones are not gathered, though they share the same opening.
    QCOMPARE(SourceFailures::shortfallTip(shortfall),
             u"途中までを表示しています（フィードが途中で切れています）\n"
             "本文のない項目 2 件を省略しました\n"
             "途中までを表示しています（圧縮が途中で切れています）"_s);
}

void TestSourceFailures::aReasonIsListedOnce() {
    Reasons reasons;
    // A default-made reason says that nothing happened. Adding it leaves the list empty, so a
    // caller may add a result without testing it first.
    reasons.add(Reason());
    QVERIFY(reasons.isEmpty());
    reasons.add(counted(Reason::TreeFull, 10));
    reasons.add(counted(Reason::MoreItems, 200));
    reasons.add(counted(Reason::TreeFull, 10));
    // Three reasons were added and two are printed: the second TreeFull equals the first and is
    // dropped, and the first keeps its place ahead of MoreItems.
    QCOMPARE(ReasonText::english(reasons),
             u"the list holds 10 headlines: the rest are not shown; more than 200 items: the first "
             "200 are shown"_s);
    // The question is asked by kind alone; the count of 200 that was added plays no part.
    QVERIFY(reasons.contains(Reason::MoreItems));
    QVERIFY(!reasons.contains(Reason::NoItems));
}

QTEST_GUILESS_MAIN(TestSourceFailures)
#include "tst_sourcefailures.moc"
