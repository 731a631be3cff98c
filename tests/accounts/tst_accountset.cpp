/*
 * Runs AccountSet against a scripted server on this machine. Before each test, init() builds a
 * temporary program folder, the server and the fake API, then saves one account for them. The
 * tests fetch first, which gives the set its headlines, and then mark a link as opened. They check
 * the result on both sides: the fake's feeds and call log, and the set's pending marks and their
 * file. A restart is played by destroying one AccountSet and building another over the same
 * folder.
 */
#include "fakettrss.h"

#include "accounts/accountset.h"
#include "net/pageloader.h"
#include "platform/programfolder.h"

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

// The accounts of a run: passwords asked once, read marks sent at once or kept until a later
// fetch works, across a restart.
class TestAccountSet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensMarkReadAtOnce();
    void marksWaitForTheServerAcrossARestart();
    void passwordIsAskedOncePerRun_data();
    void passwordIsAskedOncePerRun();
    void passwordIsInNoFile();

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
    QVERIFY2(!results[0].content.failed(), qPrintable(results[0].content.failure));
    QCOMPARE(results[0].content.feeds.at(0).headlines.at(1).read, true);
    QVERIFY(set.markOpened(u"http://127.0.0.1/1"_s));
    QVERIFY(!set.markOpened(u"http://127.0.0.1/unknown"_s));
    // The fake changes the article before its answer travels back, so the set's pending list needs
    // a wait of its own.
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
        // Replaced only after the fetch, so login and headlines work and just the delivery of the
        // mark fails.
        m_ttrss->replaced.insert(u"updateArticle"_s, httpAnswer("503 Busy", "later"));
        QVERIFY(set.markOpened(u"http://127.0.0.1/1"_s));
        // A fixed wait, because nothing is expected to change: the mark must still be pending
        // after the failed attempt.
        QTest::qWait(300);
        QCOMPARE(set.pending(), (QList<PendingMark>{{key, u"31"_s}}));
    } // the program ends with the mark undelivered
    QCOMPARE(PendingMarks::load().marks, (QList<PendingMark>{{key, u"31"_s}}));
    QVERIFY(unread(*m_ttrss, 31));
    m_ttrss->replaced.clear();
    PageLoader loader;
    MemorySecretStore store;
    store.write(key, u"secret"_s);
    // Nothing is marked on this second set, so the mark that reaches the server can only come from
    // the file.
    AccountSet set(loader, store);
    fetchAll(set);
    QVERIFY(QTest::qWaitFor([this] { return !unread(*m_ttrss, 31); }, WaitMs));
    QVERIFY(QTest::qWaitFor([] { return !QFile::exists(PendingMarks::path()); }, WaitMs));
}

void TestAccountSet::passwordIsAskedOncePerRun_data() {
    QTest::addColumn<QString>("answer"); // empty: the user declines
    QTest::addColumn<bool>("works");
    QTest::newRow("given") << u"secret"_s << true;
    QTest::newRow("declined") << QString() << false;
}

void TestAccountSet::passwordIsAskedOncePerRun() {
    QFETCH(QString, answer);
    QFETCH(bool, works);
    PageLoader loader;
    MemorySecretStore store; // holds nothing for the account
    AccountSet set(loader, store);
    int asked = 0;
    set.setPrompt([&asked, &answer](const AccountEntry &entry) -> std::optional<QString> {
        // Counted before the answer is chosen, so that a refusal counts as a question too.
        ++asked;
        if (entry.user != u"admin" || answer.isEmpty())
            return std::nullopt;
        return answer;
    });
    // The second round shows what is remembered: a given password or a refusal must not lead to
    // another question. With "given", both rounds also share one login; with "declined", no login
    // is sent at all.
    for (int round = 0; round < 2; ++round) {
        const QList<AccountResult> results = fetchAll(set);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].content.failed(), !works);
    }
    QCOMPARE(asked, 1);
    QCOMPARE(m_ttrss->count(u"login"_s), works ? 1 : 0);
}

void TestAccountSet::passwordIsInNoFile() {
    {
        PageLoader loader;
        MemorySecretStore store;
        AccountSet set(loader, store);
        set.setPrompt([](const AccountEntry &) { return std::optional<QString>(u"secret"_s); });
        fetchAll(set);
        // The failed delivery leaves a mark behind, so there is a pending file to search.
        m_ttrss->replaced.insert(u"updateArticle"_s, httpAnswer("503 Busy", "later"));
        set.markOpened(u"http://127.0.0.1/1"_s);
        QTest::qWait(200);
    }
    QVERIFY(QFile::exists(PendingMarks::path()));
    QDirIterator files(m_dir->path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The fake's session ids begin with "sid", so this finds a stored session as well as the
        // password.
        QVERIFY2(!bytes.contains("secret") && !bytes.contains("sid"), qPrintable(file.fileName()));
    }
}

QTEST_GUILESS_MAIN(TestAccountSet)
#include "tst_accountset.moc"
