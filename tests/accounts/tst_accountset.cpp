#include "fakettrss.h"

#include "accounts/accountset.h"
#include "accounts/markretry.h"
#include "net/pageloader.h"
#include "net/reasontext.h"
#include "platform/programfolder.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QDirIterator>
#include <QNetworkProxy>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The upper limit of a wait; a condition that comes true earlier ends it at once.
constexpr int WaitMs = 5000;

QList<AccountResult> fetchAll(AccountSet &set) {
    QSignalSpy fetched(&set, &AccountSet::fetched);
    set.fetchAll();
    // wait() needs a signal that arrives after it starts, so the result has to come through the
    // event loop. A timeout gives an empty list, which the callers that use the results catch by
    // checking the size.
    if (!fetched.wait(WaitMs))
        return {};
    return fetched.first().first().value<QList<AccountResult>>();
}

// An unknown id also gives false, the same as a read article, so ask only for ids that init() sets
// up.
bool unread(const FakeTtrss &ttrss, qint64 id) {
    for (const FakeTtrss::Feed &feed : ttrss.feeds)
        for (const FakeTtrss::Article &article : feed.articles)
            if (article.id == id)
                return article.unread;
    return false;
}

} // namespace

// The accounts of a run: passwords read once, waited for without holding a round back, read marks
// sent at once or kept until a later fetch works, across a restart.
class TestAccountSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensMarkReadAtOnce();
    void marksWaitForTheServerAcrossARestart();
    void aMissingPasswordHoldsNothingBack_data();
    void aMissingPasswordHoldsNothingBack();
    void passwordIsInNoFile();
    void anArticleWithoutAddressIsMarkedByItsTitles();
    void keptMarksShowReadAndAreCounted();
    void retryDelays_data();
    void retryDelays();
    void keptMarksFollowTheirOwnSchedule();
    void aCallThatWorksSendsKeptMarksAtOnce();
    void aCallThatWorksHurriesOnceAWait();
    void marksOfAnEarlierRunWaitForTheServerToReturn();
    void aCutRoundKeepsTheAccountsThatAnswered();
    void aFullDiskKeepsTheMarksAndSaysSo();

private:
    void addAccount();
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ScriptedServer> m_server;
    // Its handler is registered with *m_server, so it is built after the server.
    std::unique_ptr<FakeTtrss> m_ttrss;
};

void TestAccountSet::initTestCase() {
    // Keeps a proxy set up on the machine from taking the requests meant for the local server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    qRegisterMetaType<QList<AccountResult>>();
}

void TestAccountSet::init() {
    // Any warning logged during a test fails it. Qt drops this setting after each test function,
    // so it is made here and not in initTestCase().
    QTest::failOnWarning(QRegularExpression(u".*"_s));
    m_dir = std::make_unique<QTemporaryDir>();
    // Set before addAccount() saves, so that the test works in the temporary folder;
    // passwordIsInNoFile() searches the same one.
    ProgramFolder::setPath(m_dir->path());
    m_server = std::make_unique<ScriptedServer>();
    m_ttrss = std::make_unique<FakeTtrss>(*m_server);
    // Article 31 starts unread and is the one the tests open; 32 starts read, to show that the
    // state arrives with a fetch.
    m_ttrss->feeds = {{3,
                       u"Kasou"_s,
                       {{31, u"One"_s, u"http://127.0.0.1/1"_s, true},
                        {32, u"Two"_s, u"http://127.0.0.1/2"_s, false}}}};
    addAccount();
}

void TestAccountSet::cleanup() {
    m_ttrss.reset();
    m_server.reset();
    ProgramFolder::setPath({});
}

void TestAccountSet::addAccount() {
    QString error;
    // The URL is saved without its last character. The store keys in the tests ("admin@" and the
    // URL) are cut the same way and must stay in step with it.
    QVERIFY(AccountsFile::save(
        {{AccountsFile::TinyTinyRss, m_server->url().chopped(1), u"admin"_s}}, &error));
}

void TestAccountSet::opensMarkReadAtOnce() {
    PageLoader loader;
    MemorySecretStore store;
    store.write(u"admin@"_s + m_server->url().chopped(1), u"secret"_s);
    AccountSet set(loader, store);
    const QList<AccountResult> results = fetchAll(set);
    QCOMPARE(results.size(), 1);
    QVERIFY2(!results[0].content.failed(),
             qPrintable(ReasonText::english(results[0].content.failure)));
    QCOMPARE(results[0].content.feeds.at(0).headlines.at(1).read, true);
    QVERIFY(set.markOpened({u"http://127.0.0.1/1"_s}));
    QVERIFY(!set.markOpened({u"http://127.0.0.1/unknown"_s}));
    QVERIFY(QTest::qWaitFor([this] { return !unread(*m_ttrss, 31); }, WaitMs));
    QVERIFY(QTest::qWaitFor([&set] { return set.pending().isEmpty(); }, WaitMs));
    QVERIFY(!QFile::exists(PendingMarks::path()));
}

void TestAccountSet::marksWaitForTheServerAcrossARestart() {
    const QString key = u"admin@"_s + m_server->url().chopped(1);
    {
        PageLoader loader;
        MemorySecretStore store;
        store.write(key, u"secret"_s);
        AccountSet set(loader, store);
        fetchAll(set);
        m_ttrss->replaced.insert(u"updateArticle"_s, httpAnswer("503 Busy", "later"));
        QVERIFY(set.markOpened({u"http://127.0.0.1/1"_s}));
        QTest::qWait(300);
        QCOMPARE(set.pending(), (QList<PendingMark>{{key, u"31"_s}}));
    } // the program ends with the mark undelivered
    QCOMPARE(PendingMarks::load().marks, (QList<PendingMark>{{key, u"31"_s}}));
    QVERIFY(unread(*m_ttrss, 31));
    m_ttrss->replaced.clear();
    PageLoader loader;
    MemorySecretStore store;
    store.write(key, u"secret"_s);
    AccountSet set(loader, store);
    fetchAll(set);
    QVERIFY(QTest::qWaitFor([this] { return !unread(*m_ttrss, 31); }, WaitMs));
    QVERIFY(QTest::qWaitFor([] { return !QFile::exists(PendingMarks::path()); }, WaitMs));
}

// A store that counts what it is asked.
class CountingStore : public MemorySecretStore {
public:
    void read(const QString &key) override {
        ++reads;
        MemorySecretStore::read(key);
    }
    int reads = 0;
};

void TestAccountSet::aMissingPasswordHoldsNothingBack_data() {
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("works");
    QTest::newRow("given") << u"secret"_s << true;
    QTest::newRow("refused") << u"wrong"_s << false;
}

// An account the store has no password for fails at once, asks the store once a run, and waits
// for the user's password; one the server refuses waits for another, and is not tried again.
void TestAccountSet::aMissingPasswordHoldsNothingBack() {
    QFETCH(QString, given);
    QFETCH(bool, works);
    PageLoader loader;
    CountingStore store; // holds nothing for the account
    AccountSet set(loader, store);
    const AccountEntry entry{AccountsFile::TinyTinyRss, m_server->url().chopped(1), u"admin"_s};
    for (int round = 0; round < 2; ++round) {
        const QList<AccountResult> results = fetchAll(set);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].content.failure, (Reason{Reason::NoPassword}));
        QCOMPARE(set.withoutPassword(), QList<AccountEntry>{entry});
    }
    QCOMPARE(store.reads, 1);
    QCOMPARE(m_ttrss->count(u"login"_s), 0);
    set.setPassword(entry, given);
    QVERIFY(set.withoutPassword().isEmpty());
    QList<AccountResult> results = fetchAll(set);
    QCOMPARE(results.size(), 1);
    QCOMPARE(m_ttrss->count(u"login"_s), 1);
    if (works) {
        QVERIFY(!results[0].content.failed());
        QVERIFY(set.withoutPassword().isEmpty());
        return;
    }
    QCOMPARE(results[0].content.failure, (Reason{Reason::NoPassword, 1}));
    QCOMPARE(set.withoutPassword(), QList<AccountEntry>{entry});
    results = fetchAll(set);
    QCOMPARE(results[0].content.failure, (Reason{Reason::NoPassword}));
    QCOMPARE(m_ttrss->count(u"login"_s), 1);
    QCOMPARE(store.reads, 1);
}

void TestAccountSet::passwordIsInNoFile() {
    {
        PageLoader loader;
        MemorySecretStore store;
        AccountSet set(loader, store);
        set.setPassword({AccountsFile::TinyTinyRss, m_server->url().chopped(1), u"admin"_s},
                        u"secret"_s);
        fetchAll(set);
        m_ttrss->replaced.insert(u"updateArticle"_s, httpAnswer("503 Busy", "later"));
        set.markOpened({u"http://127.0.0.1/1"_s});
        QTest::qWait(200);
    }
    QVERIFY(QFile::exists(PendingMarks::path()));
    QDirIterator files(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY2(!bytes.contains("secret") && !bytes.contains("sid"), qPrintable(file.fileName()));
    }
}

// The server names the feed's site; an article there without an address of its own is known by
// its feed's title and its own, and is marked read on the server like any other.
void TestAccountSet::anArticleWithoutAddressIsMarkedByItsTitles() {
    m_ttrss->feeds.append({4,
                           u"Notes"_s,
                           {{41, u"Bare"_s, QString(), true}, {42, u"Other"_s, QString(), true}},
                           u"http://127.0.0.1/site"_s});
    PageLoader loader;
    MemorySecretStore store;
    store.write(u"admin@"_s + m_server->url().chopped(1), u"secret"_s);
    AccountSet set(loader, store);
    const QList<AccountResult> results = fetchAll(set);
    QCOMPARE(results.size(), 1);
    const AccountFeed &notes = results[0].content.feeds.at(1);
    QCOMPARE(notes.siteUrl, u"http://127.0.0.1/site"_s);
    QCOMPARE(notes.headlines.at(0).url, QString());
    QVERIFY(!set.markOpened({QString(), u"Kasou"_s, u"Bare"_s}));
    QVERIFY(set.markOpened({QString(), u"Notes"_s, u"Bare"_s}));
    QVERIFY(QTest::qWaitFor([this] { return !unread(*m_ttrss, 41); }, WaitMs));
    QVERIFY(unread(*m_ttrss, 42));
}

// Until the server takes a mark, the account's fetches show its article read, and say how many
// marks wait.
void TestAccountSet::keptMarksShowReadAndAreCounted() {
    PageLoader loader;
    MemorySecretStore store;
    store.write(u"admin@"_s + m_server->url().chopped(1), u"secret"_s);
    AccountSet set(loader, store);
    set.setRetryTimer([](int, QObject *, std::function<void()>) {});
    fetchAll(set);
    m_ttrss->replaced.insert(u"updateArticle"_s, httpAnswer("503 Busy", "later"));
    QVERIFY(set.markOpened({u"http://127.0.0.1/1"_s}));
    QTest::qWait(300);
    const QList<AccountResult> results = fetchAll(set);
    QVERIFY(unread(*m_ttrss, 31));
    QCOMPARE(results.at(0).content.feeds.at(0).headlines.at(0).read, true);
    QCOMPARE(results.at(0).waitingMarks, 1);
}

void TestAccountSet::retryDelays_data() {
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("minutes");
    const int minutes[] = {1, 2, 4, 8, 16, 30, 30};
    for (int i = 0; i < 7; ++i)
        QTest::addRow("%d", i + 1) << i + 1 << minutes[i];
    QTest::newRow("many") << 1000 << 30;
}

void TestAccountSet::retryDelays() {
    QFETCH(int, failures);
    QTEST(MarkRetry::delayMinutes(failures), "minutes");
}

// A mark the server did not take is sent again by itself: after 1, 2, 4 … minutes, with no
// fetch in between, and the file of kept marks goes once it is delivered.
void TestAccountSet::keptMarksFollowTheirOwnSchedule() {
    PageLoader loader;
    MemorySecretStore store;
    store.write(u"admin@"_s + m_server->url().chopped(1), u"secret"_s);
    AccountSet set(loader, store);
    QList<int> delays;
    std::function<void()> due;
    set.setRetryTimer([&delays, &due](int ms, QObject *, std::function<void()> then) {
        delays.append(ms);
        due = std::move(then);
    });
    fetchAll(set);
    m_ttrss->replaced.insert(u"updateArticle"_s, httpAnswer("503 Busy", "later"));
    QVERIFY(set.markOpened({u"http://127.0.0.1/1"_s}));
    for (int tries = 1; tries <= 3; ++tries) {
        QVERIFY(QTest::qWaitFor([&delays, tries] { return delays.size() == tries; }, WaitMs));
        QCOMPARE(delays.last(), MarkRetry::delayMinutes(tries) * 60'000);
        std::exchange(due, {})();
    }
    QVERIFY(QTest::qWaitFor([&delays] { return delays.size() == 4; }, WaitMs));
    QCOMPARE(m_ttrss->count(u"getFeeds"_s), 1);
    QVERIFY(unread(*m_ttrss, 31));
    m_ttrss->replaced.clear();
    std::exchange(due, {})();
    QVERIFY(QTest::qWaitFor([this] { return !unread(*m_ttrss, 31); }, WaitMs));
    QVERIFY(QTest::qWaitFor([] { return !QFile::exists(PendingMarks::path()); }, WaitMs));
    QCOMPARE(delays.size(), 4);
}

// The server takes a call again: the kept marks go with it, before their wait ends.
void TestAccountSet::aCallThatWorksSendsKeptMarksAtOnce() {
    PageLoader loader;
    MemorySecretStore store;
    store.write(u"admin@"_s + m_server->url().chopped(1), u"secret"_s);
    AccountSet set(loader, store);
    int waits = 0;
    set.setRetryTimer([&waits](int, QObject *, std::function<void()>) { ++waits; });
    fetchAll(set);
    m_ttrss->replaced.insert(u"updateArticle"_s, httpAnswer("503 Busy", "later"));
    QVERIFY(set.markOpened({u"http://127.0.0.1/1"_s}));
    QVERIFY(QTest::qWaitFor([&waits] { return waits == 1; }, WaitMs));
    m_ttrss->replaced.clear();
    m_ttrss->feeds[0].articles[1].unread = true;
    QVERIFY(set.markOpened({u"http://127.0.0.1/2"_s}));
    QVERIFY(
        QTest::qWaitFor([this] { return !unread(*m_ttrss, 31) && !unread(*m_ttrss, 32); }, WaitMs));
    QVERIFY(QTest::qWaitFor([&set] { return set.pending().isEmpty(); }, WaitMs));
    QCOMPARE(m_ttrss->count(u"getFeeds"_s), 1);
}

// A server that answers other calls but keeps refusing the marks is not asked at each call: a
// call that works hurries a wait once, and the wait's end allows it again.
void TestAccountSet::aCallThatWorksHurriesOnceAWait() {
    MarkRetry retry;
    QList<std::function<void()>> waits;
    retry.setTimer([&waits](int, QObject *, std::function<void()> due) { waits.append(due); });
    QSignalSpy due(&retry, &MarkRetry::due);
    retry.reached(u"a"_s);
    QCOMPARE(due.size(), 0); // nothing waits
    retry.failed(u"a"_s);
    retry.reached(u"b"_s);
    QCOMPARE(due.size(), 0);
    retry.reached(u"a"_s);
    QCOMPARE(due.size(), 1);
    retry.failed(u"a"_s); // the hurried try failed too
    retry.reached(u"a"_s);
    QCOMPARE(due.size(), 1);
    waits.at(0)(); // replaced by the second wait: nothing
    QCOMPARE(due.size(), 1);
    waits.at(1)();
    QCOMPARE(due.size(), 2);
    retry.failed(u"a"_s);
    retry.reached(u"a"_s);
    QCOMPARE(due.size(), 3);
    QCOMPARE(due.last().first().toString(), u"a"_s);
}

// Marks kept by an earlier run, and the server away at the first fetch: they are sent when its
// wait ends, not at the next refresh.
void TestAccountSet::marksOfAnEarlierRunWaitForTheServerToReturn() {
    const QString key = u"admin@"_s + m_server->url().chopped(1);
    QString error;
    QVERIFY(PendingMarks::save({{key, u"31"_s}}, &error));
    m_ttrss->replaced.insert(u"getFeeds"_s, httpAnswer("503 Busy", "later"));
    PageLoader loader;
    MemorySecretStore store;
    store.write(key, u"secret"_s);
    AccountSet set(loader, store);
    QList<int> delays;
    std::function<void()> due;
    set.setRetryTimer([&delays, &due](int ms, QObject *, std::function<void()> then) {
        delays.append(ms);
        due = std::move(then);
    });
    QVERIFY(fetchAll(set).at(0).content.failed());
    QCOMPARE(delays, QList<int>{60'000});
    m_ttrss->replaced.clear();
    due();
    QVERIFY(QTest::qWaitFor([this] { return !unread(*m_ttrss, 31); }, WaitMs));
    QVERIFY(QTest::qWaitFor([] { return !QFile::exists(PendingMarks::path()); }, WaitMs));
    QCOMPARE(m_ttrss->count(u"getFeeds"_s), 1);
}

// The round's time runs out while one account still waits for its server: the one that
// answered keeps what it gave, only the other fails.
void TestAccountSet::aCutRoundKeepsTheAccountsThatAnswered() {
    ScriptedServer silent;
    silent.answerAll({}, ScriptedServer::Then::Stall);
    const QString slow = silent.url().chopped(1);
    const QString good = m_server->url().chopped(1);
    QString error;
    QVERIFY(AccountsFile::save({{AccountsFile::TinyTinyRss, slow, u"admin"_s},
                                {AccountsFile::TinyTinyRss, good, u"admin"_s}},
                               &error));
    PageLoader loader;
    MemorySecretStore store;
    store.write(u"admin@"_s + good, u"secret"_s);
    store.write(u"admin@"_s + slow, u"secret"_s);
    AccountSet set(loader, store);
    QSignalSpy fetched(&set, &AccountSet::fetched);
    set.fetchAll();
    QVERIFY(QTest::qWaitFor([this] { return m_ttrss->count(u"getHeadlines"_s) == 1; }, WaitMs));
    QTest::qWait(100);
    const QList<AccountResult> results = set.cut({Reason::RoundLate, 1000});
    QCOMPARE(results.size(), 2);
    // The file may hold the answering account first: it was there from the test before.
    const bool slowFirst = results[0].entry.server == slow;
    const AccountResult &late = results[slowFirst ? 0 : 1];
    const AccountResult &answered = results[slowFirst ? 1 : 0];
    QCOMPARE(late.entry.server, slow);
    QCOMPARE(late.content.failure, Reason(Reason::RoundLate, 1000));
    QVERIFY2(!answered.content.failed(), qPrintable(ReasonText::english(answered.content.failure)));
    QCOMPARE(answered.content.feeds.at(0).headlines.size(), 2);
    QTest::qWait(100);
    QCOMPARE(fetched.size(), 0);
}

// A mark that cannot be written to its file (a full disk) is still sent, stays in memory until
// its server takes it, and the failure is told; the file keeps what it held.
void TestAccountSet::aFullDiskKeepsTheMarksAndSaysSo() {
    const QString key = u"admin@"_s + m_server->url().chopped(1);
    QString error;
    QVERIFY(PendingMarks::save({{key, u"99"_s}}, &error));
    const QByteArray before = [] {
        QFile file(PendingMarks::path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    const auto checked = runWithFileSizeLimit(before.size(), [this, &key, &before] {
        PageLoader loader;
        MemorySecretStore store;
        store.write(key, u"secret"_s);
        AccountSet set(loader, store);
        QSignalSpy problems(&set, &AccountSet::marksNotSaved);
        set.setRetryTimer([](int, QObject *, std::function<void()>) {});
        if (fetchAll(set).isEmpty())
            return false;
        m_ttrss->replaced.insert(u"updateArticle"_s, httpAnswer("503 Busy", "later"));
        set.markOpened({u"http://127.0.0.1/1"_s});
        QTest::qWait(300);
        m_ttrss->feeds[0].articles[1].unread = true;
        set.markOpened({u"http://127.0.0.1/2"_s});
        QTest::qWait(300);
        QFile file(PendingMarks::path());
        return problems.size() == 1 && set.pending().contains({key, u"31"_s}) &&
               set.pending().contains({key, u"32"_s}) && file.open(QIODevice::ReadOnly) &&
               file.readAll() == before;
    });
    QVERIFY(checked.has_value());
    QVERIFY(*checked);
}

QTEST_GUILESS_MAIN(TestAccountSet)
#include "tst_accountset.moc"
