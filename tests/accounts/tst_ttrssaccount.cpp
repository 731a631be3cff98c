/*
 * Drives TinyTinyRssAccount over HTTP against a ScriptedServer, for which FakeTtrss supplies the
 * API's answers from feeds and switches that each test sets beforehand. fetch(), markRead() and
 * check() deliver their results later through the signals fetched, marked and checked, so the
 * tests attach a QSignalSpy before the call and then let the event loop run. Afterwards they
 * compare what the signal carried with what the fake server recorded, such as the number of
 * logins. Most failures are compared as a part of the English text that ReasonText makes of a
 * Reason.
 */
#include "fakettrss.h"

#include "accounts/ttrssaccount.h"
#include "net/pageloader.h"
#include "net/reasontext.h"

#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An upper limit only: the waits end as soon as the signal arrives, so the full time is spent just
// when something fails.
constexpr int WaitMs = 5000;

// Made to cover the cleaning of headlines: a character reference, a line break inside a title, an
// empty title and a link that is no web address. An article's last value says that it is unread,
// whereas a headline's last value says that it is read, so the two are opposites in the
// comparisons.
QList<FakeTtrss::Feed> twoFeeds() {
    return {{7,
             u"Kasou News"_s,
             {{101, u"朝市 &amp; 冬野菜"_s, u"http://127.0.0.1/a?x=1&y=2"_s, true},
              {102, u"Read\n elsewhere"_s, u"http://127.0.0.1/b"_s, false}}},
            {9, u"Tech"_s, {{201, u""_s, u"javascript:alert(1)"_s, true}}}};
}

// Returns the content of the one report expected. No report, or a second one, is turned into a
// content with a failure, so the caller's own check fails with that text.
AccountContent fetchOnce(Account &account) {
    QSignalSpy fetched(&account, &Account::fetched);
    account.fetch();
    // wait() counts signals that arrive after it starts. Were fetched emitted inside fetch()
    // itself, this would run into the time limit.
    if (!fetched.wait(WaitMs))
        return {{Reason::Unreached, 0, 0, u"no answer"_s}, {}};
    QTest::qWait(20); // nothing more arrives
    return fetched.size() == 1 ? fetched.first().first().value<AccountContent>()
                               : AccountContent{{Reason::Unreached, 0, 0, u"reported twice"_s}, {}};
}

// Kept to the last 2000 bytes so that a failure message stays readable. The cut may fall inside a
// UTF-8 character, which then shows as a replacement character.
QString lastRequests(const ScriptedServer &server) {
    return QString::fromUtf8(server.requests().join("\n---\n").right(2000));
}

} // namespace

class TestTtrssAccount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void fetchesFeedsWithReadState();
    void fetchFails_data();
    void fetchFails();
    void expiredSessionLogsInOnce_data();
    void expiredSessionLogsInOnce();
    void hugeHeadlinesFailThatFeedOnly();
    void headlinesAreBounded();
    void articlesWithoutAUsableIdAreShown();
    void marksReadInBatches();
    void markFailsWhenServerIsDown();
    void checkCountsFeeds_data();
    void checkCountsFeeds();
};

void TestTtrssAccount::initTestCase() {
    // Keeps requests to the local server from going through a proxy configured on the machine.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    qRegisterMetaType<AccountContent>();
}

void TestTtrssAccount::init() {
    // The pattern matches any text, so a single warning fails the test. QtTest forgets the pattern
    // after each test function, so it has to be set here and not once in initTestCase().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
}

void TestTtrssAccount::fetchesFeedsWithReadState() {
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = twoFeeds();
    PageLoader loader;
    // The address has a path of its own, so the request line checked below shows that the API's
    // path is added to it and does not replace it.
    TinyTinyRssAccount account(loader, QUrl(server.url(u"/tt-rss"_s)), u"admin"_s, u"secret"_s);
    const AccountContent content = fetchOnce(account);
    QVERIFY2(!content.failed(), qPrintable(ReasonText::english(content.failure)));
    QCOMPARE(content.feeds.size(), 2);
    const AccountFeed &first = content.feeds.at(0);
    QCOMPARE(first.title, u"Kasou News"_s);
    // In the titles "&amp;" becomes "&", and the line break with the space after it becomes one
    // blank. The "&" in the link's query is left alone.
    QCOMPARE(first.headlines,
             (QList<AccountHeadline>{
                 {u"101"_s, u"朝市 & 冬野菜"_s, u"http://127.0.0.1/a?x=1&y=2"_s, false},
                 {u"102"_s, u"Read elsewhere"_s, u"http://127.0.0.1/b"_s, true}}));
    // No address to open and no title: the headline is kept, named by its id.
    QCOMPARE(content.feeds.at(1).headlines,
             (QList<AccountHeadline>{{u"201"_s, u"#201"_s, QString(), false}}));
    QCOMPARE(ttrss.count(u"login"_s), 1);
    QVERIFY(server.requests().constFirst().startsWith("POST /tt-rss/api/ HTTP/1.1\r\n"));
    // The password goes with the login only; later calls carry the session.
    for (qsizetype i = 1; i < server.requests().size(); ++i)
        QVERIFY2(!server.requests().at(i).contains("secret"), qPrintable(lastRequests(server)));
    // The first two calls are the login and the list of feeds, so index 2 is the first feed's call
    // for headlines.
    const QJsonObject headlinesCall = ttrss.calls.at(2);
    QCOMPARE(headlinesCall.value(u"limit"_s).toInt(), 200);
    QCOMPARE(headlinesCall.value(u"view_mode"_s).toString(), u"all_articles"_s);
}

void TestTtrssAccount::fetchFails_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("apiEnabled");
    QTest::addColumn<QString>("op");        // the call whose answer is replaced
    QTest::addColumn<QByteArray>("answer"); // its answer
    QTest::addColumn<QString>("reason");    // a part of the account's failure

    // Fills the answer column in rows that replace no call; with an empty op it is not used.
    const QByteArray none;
    QTest::newRow("login refused")
        << u"wrong"_s << true << QString() << none << u"refused the login"_s;
    QTest::newRow("API disabled") << u"secret"_s << false << QString() << none
                                  << u"API is disabled"_s;
    QTest::newRow("malformed JSON")
        << u"secret"_s << true << u"getFeeds"_s
        << httpAnswer("200 OK", "<br /><b>Warning</b>: {\"status\":0") << u"not one of"_s;
    // The envelope is valid and reports success, so this fails one step later than malformed JSON:
    // at the content, which is an object where a list is needed.
    QTest::newRow("feeds not a list")
        << u"secret"_s << true << u"getFeeds"_s << FakeTtrss::envelope(0, QJsonObject{{u"id"_s, 1}})
        << u"not a list"_s;
    QTest::newRow("login without session")
        << u"secret"_s << true << u"login"_s << FakeTtrss::envelope(0, QJsonObject())
        << u"no session"_s;
    QTest::newRow("HTTP error") << u"secret"_s << true << u"login"_s
                                << httpAnswer("500 Internal Server Error", "oops")
                                << u"status 500"_s;
    // 200'000 characters against the limit of 100'000 that fetchFails() sets on the loader.
    QTest::newRow("huge answer") << u"secret"_s << true << u"getFeeds"_s
                                 << FakeTtrss::envelope(0, QString(200'000, u'x'))
                                 << u"larger than"_s;
}

void TestTtrssAccount::fetchFails() {
    QFETCH(QString, password);
    QFETCH(bool, apiEnabled);
    QFETCH(QString, op);
    QFETCH(QByteArray, answer);
    QFETCH(QString, reason);

    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = twoFeeds();
    ttrss.apiEnabled = apiEnabled;
    // With no call named, the fake server answers as usual, and the failure comes from the
    // password or the disabled API alone.
    if (!op.isEmpty())
        ttrss.replaced.insert(op, answer);
    PageLoader loader;
    loader.setSizeLimit(100'000); // the answers are bounded like pages
    TinyTinyRssAccount account(loader, QUrl(server.url()), u"admin"_s, password);
    const AccountContent content = fetchOnce(account);
    QVERIFY2(ReasonText::english(content.failure).contains(reason),
             qPrintable(ReasonText::english(content.failure)));
    // A failure of the login or of the feed list fails the whole account, so no feeds may come
    // with it.
    QVERIFY(content.feeds.isEmpty());
    QVERIFY2(!ReasonText::english(content.failure).contains(password),
             "the password shows in the reason");
    QVERIFY(ttrss.count(u"login"_s) <= 1); // a refused login is not tried again
}

void TestTtrssAccount::expiredSessionLogsInOnce_data() {
    QTest::addColumn<bool>("neverKeep");
    QTest::addColumn<qsizetype>("logins");
    // Two logins in all: the one that opens the round and the one that replaces the lost session.
    QTest::newRow("ended mid-round") << false << qsizetype(2);
    // A server that forgets every session at once: each call logs in again once, no more.
    QTest::newRow("never kept") << true << qsizetype(2);
}

void TestTtrssAccount::expiredSessionLogsInOnce() {
    QFETCH(bool, neverKeep);
    QFETCH(qsizetype, logins);

    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = twoFeeds();
    ttrss.forgetSessionsAfterFeeds = true;
    ttrss.neverKeepSessions = neverKeep;
    PageLoader loader;
    TinyTinyRssAccount account(loader, QUrl(server.url()), u"admin"_s, u"secret"_s);
    const AccountContent content = fetchOnce(account);
    QCOMPARE(ttrss.count(u"login"_s), logins);
    // The call repeated after the second login is refused as well, and the account gives up
    // instead of logging in a third time. The whole fetch has then failed, so the checks on feeds
    // below do not apply.
    if (neverKeep) {
        QVERIFY2(ReasonText::english(content.failure).contains(u"ended the session"_s),
                 qPrintable(ReasonText::english(content.failure)));
        return;
    }
    QVERIFY2(!content.failed(), qPrintable(ReasonText::english(content.failure)));
    QCOMPARE(content.feeds.size(), 2);
    // A feed carries a failure of its own, which content.failed() does not show, so a feed lost
    // when the session ended has to be looked for here.
    for (const AccountFeed &feed : content.feeds)
        QVERIFY2(!feed.failed() && !feed.headlines.isEmpty(),
                 qPrintable(ReasonText::english(feed.failure)));
}

void TestTtrssAccount::hugeHeadlinesFailThatFeedOnly() {
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = twoFeeds();
    // This feed's answer is three times the limit set below, while the login, the list of feeds
    // and the first feed stay well under it.
    ttrss.feeds[1].articles = {{300, QString(300'000, u'y'), u"http://127.0.0.1/"_s, true}};
    PageLoader loader;
    loader.setSizeLimit(100'000);
    TinyTinyRssAccount account(loader, QUrl(server.url()), u"admin"_s, u"secret"_s);
    const AccountContent content = fetchOnce(account);
    QVERIFY2(!content.failed(), qPrintable(ReasonText::english(content.failure)));
    QCOMPARE(content.feeds.at(0).headlines.size(), 2);
    // The failure sits on the feed and not on the account, so the first feed's headlines are still
    // delivered.
    QVERIFY2(ReasonText::english(content.feeds.at(1).failure).contains(u"larger than"_s),
             qPrintable(ReasonText::english(content.feeds.at(1).failure)));
}

void TestTtrssAccount::headlinesAreBounded() {
    // A server that ignores the limit asked for still gives only the newest 200.
    ScriptedServer server;
    FakeTtrss ttrss(server);
    FakeTtrss::Feed feed{1, u"Many"_s, {}};
    // Ids count from 1 and titles from t0, so the 200th headline, the last one kept, is t199.
    for (int i = 0; i < 300; ++i)
        feed.articles.append({i + 1, u"t%1"_s.arg(i), u"http://127.0.0.1/%1"_s.arg(i), true});
    ttrss.feeds = {feed};
    PageLoader loader;
    TinyTinyRssAccount account(loader, QUrl(server.url()), u"admin"_s, u"secret"_s);
    const AccountContent content = fetchOnce(account);
    QCOMPARE(content.feeds.at(0).headlines.size(), Account::MaxHeadlinesPerFeed);
    QCOMPARE(content.feeds.at(0).headlines.constLast().title, u"t199"_s);
    // 100 of the 300 articles were left out, and the flag is what tells the user so.
    QVERIFY(content.feeds.at(0).moreHeadlines);
}

void TestTtrssAccount::articlesWithoutAUsableIdAreShown() {
    // The server cannot be told such an article is read, but the user can still read it.
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = {{1,
                    u"Odd"_s,
                    {{-3, u"No id"_s, u"http://127.0.0.1/n"_s, true},
                     {-4, QString(), QString(), true},
                     {7, u"Fine"_s, u"http://127.0.0.1/f"_s, true}}}};
    PageLoader loader;
    TinyTinyRssAccount account(loader, QUrl(server.url()), u"admin"_s, u"secret"_s);
    const AccountContent content = fetchOnce(account);
    // Negative ids come out as an empty id. The second article has no title either, and without an
    // id it cannot be named like "#201", so it gets the fixed title for untitled ones.
    QCOMPARE(content.feeds.at(0).headlines,
             (QList<AccountHeadline>{{QString(), u"No id"_s, u"http://127.0.0.1/n"_s, false},
                                     {QString(), u"（無題）"_s, QString(), false},
                                     {u"7"_s, u"Fine"_s, u"http://127.0.0.1/f"_s, false}}));
    QVERIFY(!content.feeds.at(0).moreHeadlines);
}

void TestTtrssAccount::marksReadInBatches() {
    ScriptedServer server;
    FakeTtrss ttrss(server);
    FakeTtrss::Feed feed{1, u"Many"_s, {}};
    QStringList ids;
    for (int i = 1; i <= 250; ++i) {
        feed.articles.append({i, u"t"_s, u"http://127.0.0.1/"_s, true});
        ids.append(QString::number(i));
    }
    ttrss.feeds = {feed};
    PageLoader loader;
    TinyTinyRssAccount account(loader, QUrl(server.url()), u"admin"_s, u"secret"_s);
    QSignalSpy marked(&account, &Account::marked);
    // "1,2" is one string that reads as two ids once ids are joined by commas, so it has to be
    // refused by itself without holding up the 250 good ones.
    account.markRead(ids + QStringList{u"1,2"_s});
    // Four reports: three batches and the refused id. Waiting for the count is needed because
    // QSignalSpy::wait() would return at the first new signal.
    QVERIFY(QTest::qWaitFor([&] { return marked.size() == 4; }, WaitMs));
    QStringList done;
    for (const QList<QVariant> &signal : marked) {
        const QStringList part = signal.at(0).toStringList();
        // Each report carries its ids and a Reason; an empty Reason means that the server took
        // them.
        if (signal.at(1).value<Reason>().isEmpty())
            done += part;
        else
            QCOMPARE(part, QStringList{u"1,2"_s}); // never sent: it would name two articles
    }
    QCOMPARE(done.size(), 250);
    // 250 ids in three calls: a fixed batch size between 84 and 124 gives that number.
    QCOMPARE(ttrss.count(u"updateArticle"_s), 3);
    // The count above shows only what was reported, so the fake server's own articles are checked
    // as well.
    QVERIFY(std::none_of(ttrss.feeds.at(0).articles.begin(), ttrss.feeds.at(0).articles.end(),
                         [](const FakeTtrss::Article &a) { return a.unread; }));
}

void TestTtrssAccount::markFailsWhenServerIsDown() {
    // Declared outside the block because the server is destroyed at its end. The address then
    // names a port that the server no longer listens on, and the connection fails.
    QUrl address;
    {
        ScriptedServer gone;
        address = QUrl(gone.url());
    }
    PageLoader loader;
    TinyTinyRssAccount account(loader, address, u"admin"_s, u"secret"_s);
    QSignalSpy marked(&account, &Account::marked);
    account.markRead({u"5"_s});
    QVERIFY(marked.wait(WaitMs));
    // The ids come back with the reason, so the receiver of the signal knows which marks were not
    // sent.
    QCOMPARE(marked.first().at(0).toStringList(), QStringList{u"5"_s});
    QVERIFY(!marked.first().at(1).value<Reason>().isEmpty());
}

void TestTtrssAccount::checkCountsFeeds_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<QString>("reason");
    // The two feeds are those of twoFeeds(); the count is of feeds, not of articles.
    QTest::newRow("works") << u"secret"_s << qsizetype(2) << QString();
    QTest::newRow("refused") << u"nope"_s << qsizetype(0) << u"refused the login"_s;
}

void TestTtrssAccount::checkCountsFeeds() {
    QFETCH(QString, password);
    QFETCH(qsizetype, count);
    QFETCH(QString, reason);
    ScriptedServer server;
    FakeTtrss ttrss(server);
    ttrss.feeds = twoFeeds();
    PageLoader loader;
    TinyTinyRssAccount account(loader, QUrl(server.url()), u"admin"_s, password);
    QSignalSpy checked(&account, &Account::checked);
    account.check();
    QVERIFY(checked.wait(WaitMs));
    QCOMPARE(checked.first().at(1).value<qsizetype>(), count);
    const QString failure = ReasonText::english(checked.first().at(0).value<Reason>());
    // An empty expected reason needs its own test: contains() is true for an empty string, so a
    // failing check would pass the "works" row.
    QVERIFY2(reason.isEmpty() ? failure.isEmpty() : failure.contains(reason), qPrintable(failure));
    // A check stops at the list of feeds and does not load headlines.
    QCOMPARE(ttrss.count(u"getHeadlines"_s), 0);
}

// Network access and signal waits need an event loop, which this main provides through
// QCoreApplication without a GUI. The .moc include follows because the Q_OBJECT class is declared
// in a .cpp file.
QTEST_GUILESS_MAIN(TestTtrssAccount)
#include "tst_ttrssaccount.moc"
