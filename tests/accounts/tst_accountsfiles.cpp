/*
 * Runs the accounts file and the file of pending marks through parsing, saving and loading. The
 * table-driven tests hand bytes straight to parse() and need no file, while the others write
 * through save() or a plain QFile and look at what load() and the folder hold afterwards. The
 * files live in a temporary folder that init() makes anew for every test function and data row, so
 * nothing carries over from one to the next.
 */
#include "accounts/accountsfile.h"
#include "accounts/pendingmarks.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The accounts file and the file of read marks still to be sent: what is read back, what is
// refused and said so, and that the password is never among what is written.
class TestAccountsFiles : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readsAccounts_data();
    void readsAccounts();
    void roundTrips();
    void readsPendingMarks_data();
    void readsPendingMarks();
    void emptyListsRemoveTheFiles();
    void aFileNotUsedWholeIsKeptAside();

private:
    // Owns the folder of the running test. Assigning a new one in init() deletes the previous
    // folder with its files, and the last one goes with the test object.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAccountsFiles::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::setPath(m_dir->path());
}

void TestAccountsFiles::cleanup() {
    // Cleared while the folder still exists, so the program folder is not left pointing at a
    // directory that the next init() deletes.
    ProgramFolder::setPath({});
}

void TestAccountsFiles::readsAccounts_data() {
    QTest::addColumn<QByteArray>("bytes");
    // The type has to match size(), as QCOMPARE takes two values of one type; for the same reason
    // the rows spell out qsizetype(1) instead of a bare 1.
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<bool>("error");
    const QByteArray one = R"({"type":"ttrss","server":"https://a.org","user":"u"})";
    QTest::newRow("one") << QByteArray(R"({"accounts":[)" + one + "]}") << qsizetype(1) << false;
    // The second copy is dropped and reported. Repeated marks, further down, are dropped without a
    // word.
    QTest::newRow("repeated") << QByteArray(R"({"accounts":[)" + one + "," + one + "]}")
                              << qsizetype(1) << true;
    // The refused entry stands first, so a count of 1 shows that reading goes on to the entry
    // after it.
    QTest::newRow("unknown type")
        << QByteArray(R"({"accounts":[{"type":"greader","server":"https://a","user":"u"},)" + one +
                      "]}")
        << qsizetype(1) << true;
    QTest::newRow("no user") << QByteArray(
                                    R"({"accounts":[{"type":"ttrss","server":"https://a.org"}]})")
                             << qsizetype(0) << true;
    QTest::newRow("not JSON") << QByteArray("server=https://a.org") << qsizetype(0) << true;
    // An object without the list counts as an empty file, not as a broken one.
    QTest::newRow("no accounts") << QByteArray("{}") << qsizetype(0) << false;
}

void TestAccountsFiles::readsAccounts() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, count);
    QFETCH(bool, error);
    const AccountsFile::Content content = AccountsFile::parse(bytes);
    QCOMPARE(content.accounts.size(), count);
    QCOMPARE(!content.error.isEmpty(), error);
}

void TestAccountsFiles::roundTrips() {
    // The entries cover a path, a port and a user name outside ASCII, each of which has to survive
    // writing and reading unchanged.
    const QList<AccountEntry> accounts{
        {u"ttrss"_s, u"https://rss.example.org/tt-rss"_s, u"さくら"_s},
        {u"ttrss"_s, u"http://127.0.0.1:8080"_s, u"admin"_s}};
    QString error;
    QVERIFY2(AccountsFile::save(accounts, &error), qPrintable(error));
    QCOMPARE(AccountsFile::load().accounts, accounts);
    // The marks carry the real keys of both accounts, so the text that key() makes from the
    // Japanese user name has to survive as well.
    const QList<PendingMark> marks{{accounts[0].key(), u"12"_s}, {accounts[1].key(), u"7"_s}};
    QVERIFY2(PendingMarks::save(marks, &error), qPrintable(error));
    QCOMPARE(PendingMarks::load().marks, marks);
}

void TestAccountsFiles::readsPendingMarks_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<bool>("error");
    QTest::newRow("two") << QByteArray(R"({"marks":[{"account":"a","id":"1"},)"
                                       R"({"account":"a","id":"2"}]})")
                         << qsizetype(2) << false;
    // A mark is the same only if account and id both match: the row above shares the account but
    // not the id and keeps 2, this one keeps 1.
    QTest::newRow("repeated") << QByteArray(R"({"marks":[{"account":"a","id":"1"},)"
                                            R"({"account":"a","id":"1"}]})")
                              << qsizetype(1) << false;
    // A mark without an id is skipped and, unlike an account without a user, causes no error.
    QTest::newRow("incomplete") << QByteArray(R"({"marks":[{"account":"a"}]})") << qsizetype(0)
                                << false;
    // The first mark is complete, but the list and the outer object never close, so nothing of the
    // text is used.
    QTest::newRow("cut short") << QByteArray(R"({"marks":[{"account":"a","id":"1"})")
                               << qsizetype(0) << true;
}

void TestAccountsFiles::readsPendingMarks() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, count);
    QFETCH(bool, error);
    const PendingMarks::Content content = PendingMarks::parse(bytes);
    QCOMPARE(content.marks.size(), count);
    QCOMPARE(!content.error.isEmpty(), error);
}

void TestAccountsFiles::emptyListsRemoveTheFiles() {
    QString error;
    // Both files must exist first, or their absence at the end would prove nothing about the empty
    // saves.
    QVERIFY(AccountsFile::save({{u"ttrss"_s, u"https://a.org"_s, u"u"_s}}, &error));
    QVERIFY(PendingMarks::save({{u"u@https://a.org"_s, u"1"_s}}, &error));
    QVERIFY(AccountsFile::save({}, &error));
    QVERIFY(PendingMarks::save({}, &error));
    QVERIFY(!QFile::exists(AccountsFile::path()));
    QVERIFY(!QFile::exists(PendingMarks::path()));
    // A missing file loads as an empty list, without an error.
    QVERIFY(AccountsFile::load().error.isEmpty() && PendingMarks::load().error.isEmpty());
}

// A file that cannot be used whole is rewritten from what could be used by the next save, so
// the file as it was is kept beside it first, and the reason says where.
void TestAccountsFiles::aFileNotUsedWholeIsKeptAside() {
    // Two ways of not being usable whole: the accounts are valid JSON with a type that is refused,
    // the marks are JSON that breaks off.
    const QByteArray accounts =
        R"({"accounts":[{"type":"greader","server":"https://a","user":"u"}]})";
    const QByteArray marks = R"({"marks":[{"account":"a","id":"1"})";
    for (const auto &[path, bytes] :
         {std::pair{AccountsFile::path(), accounts}, std::pair{PendingMarks::path(), marks}}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // The reason has to name the kept copy at loading time. The saves below replace both files,
    // and after them the old bytes can be found only under the longer name.
    QVERIFY(AccountsFile::load().error.contains(u".unread"_s));
    QVERIFY(PendingMarks::load().error.contains(u".unread"_s));
    QString error;
    QVERIFY(AccountsFile::save({{u"ttrss"_s, u"https://b.org"_s, u"v"_s}}, &error));
    QVERIFY(PendingMarks::save({{u"v@https://b.org"_s, u"2"_s}}, &error));
    for (const auto &[path, bytes] :
         {std::pair{AccountsFile::path(), accounts}, std::pair{PendingMarks::path(), marks}}) {
        QFile aside(path + u".unread"_s);
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), bytes);
    }
}

QTEST_GUILESS_MAIN(TestAccountsFiles)
#include "tst_accountsfiles.moc"
