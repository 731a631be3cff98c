/*
 * Checks the functions that turn text from the server or the user into clean values: the answer's
 * envelope, titles, links and the typed server address. Each test is a table of inputs and
 * expected results that QtTest passes row by row to the function of the same name. The functions
 * take their input as an argument and give back a value, so the tests need no server, file or
 * event loop and do not depend on their order.
 */
#include "accounts/accountaddress.h"
#include "accounts/ttrssanswer.h"
#include "net/reasontext.h"
#include "text/headlinetext.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The pure readings of the server's answers and of the typed server address.
class TestTtrssAnswer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsEnvelope_data();
    void readsEnvelope();
    void plainTitle_data();
    void plainTitle();
    void webLink_data();
    void webLink();
    void serverAddress_data();
    void serverAddress();
};

void TestTtrssAnswer::readsEnvelope_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The code is kept apart from the readable failure: the first is compared exactly, the second
    // only by a part of its text.
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("failure"); // a part of it; empty: the call worked
    QTest::newRow("ok") << QByteArray(R"({"seq":0,"status":0,"content":{"level":15}})") << QString()
                        << QString();
    QTest::newRow("login error") << QByteArray(
                                        R"({"seq":0,"status":1,"content":{"error":"LOGIN_ERROR"}})")
                                 << u"LOGIN_ERROR"_s << u"refused the login"_s;
    QTest::newRow("api disabled")
        << QByteArray(R"({"seq":0,"status":1,"content":{"error":"API_DISABLED"}})")
        << u"API_DISABLED"_s << u"API is disabled"_s;
    QTest::newRow("session ended")
        << QByteArray(R"({"seq":-1,"status":1,"content":{"error":"NOT_LOGGED_IN"}})")
        << u"NOT_LOGGED_IN"_s << u"ended the session"_s;
    // A code without a sentence of its own is still reported by name, so the user has something to
    // look up.
    QTest::newRow("unknown code") << QByteArray(
                                         R"({"status":1,"content":{"error":"INCORRECT_USAGE"}})")
                                  << u"INCORRECT_USAGE"_s << u"reported INCORRECT_USAGE"_s;
    QTest::newRow("status but no code")
        << QByteArray(R"({"status":1})") << QString() << u"reported an error"_s;
    // Valid JSON follows the warning, but the text before it makes the whole answer unreadable;
    // the reader does not search for where the JSON starts.
    QTest::newRow("php warning first")
        << QByteArray("<b>Warning</b> {\"status\":0}") << QString() << u"not one of"_s;
    QTest::newRow("no status") << QByteArray(R"({"content":[]})") << QString() << u"not one of"_s;
    QTest::newRow("a list") << QByteArray("[1,2]") << QString() << u"not one of"_s;
    QTest::newRow("empty") << QByteArray() << QString() << u"not one of"_s;
    QTest::newRow("cut short") << QByteArray(R"({"status":0,"content":[{"id":)") << QString()
                               << u"not one of"_s;
}

void TestTtrssAnswer::readsEnvelope() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, code);
    QFETCH(QString, failure);
    const TtrssAnswer::Envelope envelope = TtrssAnswer::read(bytes);
    QCOMPARE(envelope.errorCode, code);
    // For the rows that worked the failure itself must be unset, since a search for an empty text
    // would succeed with any failure.
    QVERIFY2(failure.isEmpty() ? !envelope.failed()
                               : ReasonText::english(envelope.failure).contains(failure),
             qPrintable(ReasonText::english(envelope.failure)));
}

void TestTtrssAnswer::plainTitle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    // The decoded "<i>" stays in the title as plain characters; it is not taken for markup and
    // removed.
    QTest::newRow("references") << u"A &amp; B &#x3042; &lt;i&gt;"_s << u"A & B あ <i>"_s;
    // The no-break space counts as a blank too, and blanks at either end are dropped, not folded.
    QTest::newRow("blanks fold") << u"  one\t\ntwo\u00a0 three \r\n"_s << u"one two three"_s;
    QTest::newRow("control characters") << u"a\u0001\u0007b"_s << u"a b"_s;
    QTest::newRow("only blanks") << u" \n\t "_s << QString();
    QTest::newRow("held to the bound")
        << QString(3000, u'x') << QString(HeadlineText::MaxTitleLength, u'x');
    // A cut at the bound would keep the x's and the blank after them. The blank is then dropped,
    // so the title ends one short of the bound.
    QTest::newRow("no blank left by the cut")
        << QString(HeadlineText::MaxTitleLength - 1, u'x') + u" yz"_s
        << QString(HeadlineText::MaxTitleLength - 1, u'x');
    // The emoji takes two UTF-16 units, and the bound falls between them. Keeping the first alone
    // would leave an invalid string, so both go.
    QString pair = QString(HeadlineText::MaxTitleLength - 1, u'x') + u"😀"_s;
    QTest::newRow("never half a pair") << pair << QString(HeadlineText::MaxTitleLength - 1, u'x');
}

void TestTtrssAnswer::plainTitle() {
    QFETCH(QString, text);
    QFETCH(QString, title);
    QCOMPARE(TtrssAnswer::plainTitle(text), title);
}

void TestTtrssAnswer::webLink_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("link");
    QTest::newRow("https") << u" https://example.org/a?b=1&c=2 "_s
                           << u"https://example.org/a?b=1&c=2"_s;
    QTest::newRow("javascript") << u"javascript:alert(1)"_s << QString();
    QTest::newRow("file") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("relative") << u"/a/b"_s << QString();
    // Scheme and host become lower case, and in the path the two characters and the blank are
    // percent-encoded from their UTF-8 bytes, so one page has one spelling.
    QTest::newRow("one spelling") << u"HTTP://E.org/記事 1"_s
                                  << u"http://e.org/%E8%A8%98%E4%BA%8B%201"_s;
    // 9013 characters: refused outright, since a shortened link would lead somewhere else.
    QTest::newRow("too long") << u"http://e.org/"_s + QString(9000, u'a') << QString();
}

void TestTtrssAnswer::webLink() {
    QFETCH(QString, text);
    QFETCH(QString, link);
    QCOMPARE(HeadlineText::cleanLink(text), link);
}

void TestTtrssAnswer::serverAddress_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("server"); // empty: refused
    // True for plain http. The refused rows expect false, so inClear() also has to answer for an
    // empty server.
    QTest::addColumn<bool>("inClear");
    QTest::newRow("https by default")
        << u"rss.example.org/tt-rss/"_s << u"https://rss.example.org/tt-rss"_s << false;
    QTest::newRow("http when typed")
        << u" http://127.0.0.1:8080 "_s << u"http://127.0.0.1:8080"_s << true;
    QTest::newRow("https typed") << u"HTTPS://Example.org"_s << u"https://example.org"_s << false;
    // One server, one address: however it was typed, an account on it is one account.
    QTest::newRow("the API's path")
        << u"http://Rss.Example.org:80/tt-rss/api/"_s << u"http://rss.example.org/tt-rss"_s << true;
    // 443 is the default port of https and is dropped, and so is the script's whole path, which
    // leaves the bare host.
    QTest::newRow("the API's script")
        << u"rss.example.org:443/api/index.php"_s << u"https://rss.example.org"_s << false;
    // A port that is not the scheme's default is part of the server and stays, while both slashes
    // at the end go.
    QTest::newRow("another port") << u"https://rss.example.org:8443//"_s
                                  << u"https://rss.example.org:8443"_s << false;
    // The API's path is taken off only as a whole path segment; "rapi" merely ends in the same
    // letters.
    QTest::newRow("api inside a name")
        << u"https://example.org/rapi"_s << u"https://example.org/rapi"_s << false;
    QTest::newRow("password inside") << u"https://admin:pw@example.org"_s << QString() << false;
    QTest::newRow("ftp") << u"ftp://example.org"_s << QString() << false;
    QTest::newRow("query") << u"example.org/?a=1"_s << QString() << false;
    QTest::newRow("empty") << u"  "_s << QString() << false;
    QTest::newRow("no host") << u"https:///path"_s << QString() << false;
}

void TestTtrssAnswer::serverAddress() {
    QFETCH(QString, typed);
    QFETCH(QString, server);
    QFETCH(bool, inClear);
    const AccountAddress::Parsed parsed = AccountAddress::parse(typed);
    QCOMPARE(parsed.server.toString(), server);
    // Exactly one of the two is filled: a server that was accepted or the error that says why not.
    QCOMPARE(parsed.error.isEmpty(), !server.isEmpty());
    QCOMPARE(parsed.inClear(), inClear);
    if (!server.isEmpty())
        QCOMPARE(AccountAddress::below(parsed.server, u"api/"_s).toString(), server + u"/api/"_s);
}

QTEST_APPLESS_MAIN(TestTtrssAnswer)
#include "tst_ttrssanswer.moc"
