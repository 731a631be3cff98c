/*
 * Exercises AccountsFile and PendingMarks, from parsing raw bytes to writing, reading back and
 * rewriting the files on disk. init() points ProgramFolder at a new temporary folder before each
 * test function, so the files the tests write and look for are their own, and cleanup() clears
 * that path again. The two parsing tests are table driven: QtTest runs the function once per row
 * of its _data function, and no file is involved. The other tests go through save() and load(),
 * some after writing bytes by hand that save() would not produce.
 */
#include "accounts/accountsfile.h"
#include "accounts/pendingmarks.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives a marker text instead of an empty array, so a comparison
// cannot mistake a missing file for an empty one and the failure message shows which it was.
QByteArray fileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

} // namespace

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
    void rewritesKeepWhatTheyDoNotUse();
    void aRewriteStaysWithinTheSizeRead();

private:
    // Held as a member because QTemporaryDir deletes its folder when destroyed: a local in init()
    // would be gone before the test ran.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestAccountsFiles::init() {
    // The assignment destroys the previous test's QTemporaryDir, and with it that test's files, so
    // no test sees what another one wrote.
    m_dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::setPath(m_dir->path());
}

void TestAccountsFiles::cleanup() {
    // The path is static state that outlives a test function. QtTest calls cleanup() after a
    // failed test too, so the path is cleared in that case as well.
    ProgramFolder::setPath({});
}

void TestAccountsFiles::readsAccounts_data() {
    QTest::addColumn<QByteArray>("bytes");
    // A row must stream exactly the column's type, which is why the counts are written as
    // qsizetype(1) and not as a plain 1.
    QTest::addColumn<qsizetype>("count");
    // Separate from "whole": an entry that is skipped sets an error while the document still
    // counts as whole, and a document whose structure cannot be read sets an error and is not
    // whole.
    QTest::addColumn<bool>("error");
    QTest::addColumn<bool>("whole"); // false: never rewritten
    const QByteArray one = R"({"type":"ttrss","server":"https://a.org","user":"u"})";
    QTest::newRow("one") << QByteArray(R"({"accounts":[)" + one + "]}") << qsizetype(1) << false
                         << true;
    QTest::newRow("repeated") << QByteArray(R"({"accounts":[)" + one + "," + one + "]}")
                              << qsizetype(1) << true << true;
    QTest::newRow("repeated, typed another way")
        << QByteArray(R"({"accounts":[)" + one +
                      R"(,{"type":"ttrss","server":"https://A.org:443/api/","user":"u"}]})")
        << qsizetype(1) << true << true;
    // The unknown entry stands first, so the row also shows that skipping it does not stop the
    // reading of the entries after it.
    QTest::newRow("unknown type")
        << QByteArray(R"({"accounts":[{"type":"greader","server":"https://a","user":"u"},)" + one +
                      "]}")
        << qsizetype(1) << true << true;
    QTest::newRow("no user") << QByteArray(
                                    R"({"accounts":[{"type":"ttrss","server":"https://a.org"}]})")
                             << qsizetype(0) << true << true;
    QTest::newRow("not JSON") << QByteArray("server=https://a.org") << qsizetype(0) << true
                              << false;
    QTest::newRow("cut short") << QByteArray(R"({"accounts":[)" + one) << qsizetype(0) << true
                               << false;
    QTest::newRow("accounts no list")
        << QByteArray(R"({"accounts":{"type":"ttrss"}})") << qsizetype(0) << true << false;
    // A missing list means no accounts and is no error, unlike the row above, where the key is
    // there with the wrong kind of value.
    QTest::newRow("no accounts") << QByteArray("{}") << qsizetype(0) << false << true;
}

void TestAccountsFiles::readsAccounts() {
    QFETCH(QByteArray, bytes);
    QFETCH(qsizetype, count);
    QFETCH(bool, error);
    QFETCH(bool, whole);
    const AccountsFile::Content content = AccountsFile::parse(bytes);
    QCOMPARE(content.accounts.size(), count);
    QCOMPARE(!content.error.isEmpty(), error);
    QCOMPARE(content.whole, whole);
}

void TestAccountsFiles::roundTrips() {
    // One entry has a user name outside ASCII and the other a port and plain http, so the round
    // trip covers the encoding and the address as written.
    const QList<AccountEntry> accounts{
        {u"ttrss"_s, u"https://rss.example.org/tt-rss"_s, u"さくら"_s},
        {u"ttrss"_s, u"http://127.0.0.1:8080"_s, u"admin"_s}};
    QString error;
    QVERIFY2(AccountsFile::save(accounts, &error), qPrintable(error));
    // QList compares position by position, so the order of the accounts has to survive as well.
    QCOMPARE(AccountsFile::load().accounts, accounts);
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
    // A repeated mark is folded into one without an error, while a repeated account is reported.
    QTest::newRow("repeated") << QByteArray(R"({"marks":[{"account":"a","id":"1"},)"
                                            R"({"account":"a","id":"1"}]})")
                              << qsizetype(1) << false;
    QTest::newRow("incomplete") << QByteArray(R"({"marks":[{"account":"a"}]})") << qsizetype(0)
                                << false;
    // The first mark is complete, but the document around it does not parse, so nothing is taken
    // from it and the count is 0.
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
    // Both files have to exist first, or the checks below that they are gone would pass without
    // anything having been removed.
    QVERIFY(AccountsFile::save({{u"ttrss"_s, u"https://a.org"_s, u"u"_s}}, &error));
    QVERIFY(PendingMarks::save({{u"u@https://a.org"_s, u"1"_s}}, &error));
    QVERIFY(AccountsFile::save({}, &error));
    QVERIFY(PendingMarks::save({}, &error));
    QVERIFY(!QFile::exists(AccountsFile::path()));
    QVERIFY(!QFile::exists(PendingMarks::path()));
    // Files that do not exist load as empty lists with no error, so the state after removal is an
    // ordinary one.
    QVERIFY(AccountsFile::load().error.isEmpty() && PendingMarks::load().error.isEmpty());
}

// A file that cannot be read whole would lose what it holds when written again: it is kept
// beside it, the reason says where, and the accounts file is not rewritten. The file of marks,
// rewritten from what could be read, keeps the copy as it was.
void TestAccountsFiles::aFileNotUsedWholeIsKeptAside() {
    // The entry itself is complete; the list and the outer object are never closed, so the
    // document does not parse as JSON.
    const QByteArray accounts =
        R"({"accounts":[{"type":"ttrss","server":"https://a.org","user":"u"})";
    const QByteArray marks = R"({"marks":[{"account":"a","id":"1"})";
    for (const auto &[path, bytes] :
         {std::pair{AccountsFile::path(), accounts}, std::pair{PendingMarks::path(), marks}}) {
        // The QFile lives for one turn of the loop, and its destructor flushes and closes it
        // before load() opens the same path.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString error = AccountsFile::load().error;
    // The path followed by a colon can only match the file itself, as the copy's path goes on with
    // ".unread" at that point; both have to be named.
    QVERIFY2(error.contains(AccountsFile::path() + u": "_s) &&
                 error.contains(AccountsFile::path() + u".unread"_s),
             qPrintable(error));
    QVERIFY(PendingMarks::load().error.contains(u".unread"_s));
    QString refused;
    QVERIFY(!AccountsFile::save({{u"ttrss"_s, u"https://b.org"_s, u"v"_s}}, &refused));
    QVERIFY2(refused.contains(AccountsFile::path() + u".unread"_s), qPrintable(refused));
    // An empty list would otherwise remove the file, which would lose the unread entries just as a
    // rewrite would.
    QVERIFY(!AccountsFile::save({}, &refused));
    // This save replaces the damaged marks, so the copy is then the one place that still has the
    // old bytes. The last comparison fails if the copy were taken from the file after this point.
    QVERIFY(PendingMarks::save({{u"v@https://b.org"_s, u"2"_s}}, &refused));
    QCOMPARE(fileBytes(AccountsFile::path()), accounts);
    QCOMPARE(fileBytes(AccountsFile::path() + u".unread"_s), accounts);
    QCOMPARE(fileBytes(PendingMarks::path() + u".unread"_s), marks);
}

// What this version does not use (a newer version's account types, keys of their own) stays in
// the file, in its place, whatever the rewrite adds, removes or moves.
void TestAccountsFiles::rewritesKeepWhatTheyDoNotUse() {
    const QJsonObject greader{{u"type"_s, u"greader"_s},
                              {u"server"_s, u"https://g.org"_s},
                              {u"user"_s, u"u"_s},
                              {u"token"_s, u"t"_s}};
    const QJsonObject a{
        {u"type"_s, u"ttrss"_s}, {u"server"_s, u"https://a.org"_s}, {u"user"_s, u"u"_s}};
    // An account of a known type with a key that AccountEntry is not given below: "colour" has to
    // survive a save that passes the entry without it.
    const QJsonObject b{{u"type"_s, u"ttrss"_s},
                        {u"server"_s, u"https://b.org"_s},
                        {u"user"_s, u"v"_s},
                        {u"colour"_s, u"red"_s}};
    const QJsonObject miniflux{{u"type"_s, u"miniflux"_s}, {u"server"_s, u"https://m.org"_s}};
    const QJsonObject document{{u"accounts"_s, QJsonArray{greader, a, b, miniflux}},
                               {u"version"_s, 3}};
    QFile file(AccountsFile::path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(document).toJson());
    // Closed by hand because the object lives on to the end of the test, and unflushed bytes would
    // be missing from what load() reads.
    file.close();
    const AccountEntry bEntry{u"ttrss"_s, u"https://b.org"_s, u"v"_s};
    const AccountEntry c{u"ttrss"_s, u"https://c.org"_s, u"w"_s};
    QCOMPARE(AccountsFile::load().accounts.size(), 2);
    QString error;
    // From greader, a, b, miniflux the save of b and c drops a, leaves b where it was, steps over
    // the two foreign entries and puts c at the end: greader, b, miniflux, c.
    QVERIFY2(AccountsFile::save({bEntry, c}, &error), qPrintable(error));
    const QJsonObject c1{
        {u"type"_s, u"ttrss"_s}, {u"server"_s, u"https://c.org"_s}, {u"user"_s, u"w"_s}};
    // Parsed documents are compared, so indentation and the order of keys do not matter, while the
    // order within the array does.
    QCOMPARE(
        QJsonDocument::fromJson(fileBytes(AccountsFile::path())).object(),
        (QJsonObject{{u"accounts"_s, QJsonArray{greader, b, miniflux, c1}}, {u"version"_s, 3}}));
    QCOMPARE(AccountsFile::load().accounts, (QList<AccountEntry>{bEntry, c}));
    // With foreign entries left, an empty list does not remove the file; it takes out b and c and
    // keeps the rest.
    QVERIFY(AccountsFile::save({}, &error));
    QCOMPARE(QJsonDocument::fromJson(fileBytes(AccountsFile::path())).object(),
             (QJsonObject{{u"accounts"_s, QJsonArray{greader, miniflux}}, {u"version"_s, 3}}));
}

// Entries of other versions that fill most of the file, written indented, would pass the size the
// next read takes: the rewrite goes compact and stays readable.
void TestAccountsFiles::aRewriteStaysWithinTheSizeRead() {
    QJsonArray others;
    // The compact document's size, counted entry by entry (a comma each) rather than written
    // out anew for every entry, which would take a minute.
    qsizetype compactSize = QByteArray(R"({"accounts":[]})").size();
    // Four fifths leaves room for one more compact entry but not for indentation: the first entry
    // takes 59 bytes and a comma when compact and about twice that when indented, so the whole
    // would come to some 1.6 times the limit.
    while (compactSize < AccountsFile::MaxFileSize * 4 / 5) {
        // The running number gives each entry its own server, so none is a repeat of another.
        const QJsonObject entry{{u"type"_s, u"greader"_s},
                                {u"user"_s, u"u"_s},
                                {u"server"_s, u"https://g%1.example"_s.arg(others.size())}};
        compactSize += QJsonDocument(entry).toJson(QJsonDocument::Compact).size() + 1;
        others.append(entry);
    }
    QFile file(AccountsFile::path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{u"accounts"_s, others}}).toJson(QJsonDocument::Compact));
    file.close();
    const AccountEntry added{u"ttrss"_s, u"https://a.org"_s, u"u"_s};
    QString error;
    QVERIFY2(AccountsFile::save({added}, &error), qPrintable(error));
    QVERIFY(QFileInfo(AccountsFile::path()).size() <= AccountsFile::MaxFileSize);
    const AccountsFile::Content again = AccountsFile::load();
    // Checked before the accounts, so that a file load() does not take fails with its reason
    // printed and not as a mere difference between lists.
    QVERIFY2(again.whole, qPrintable(again.error));
    QCOMPARE(again.accounts, QList<AccountEntry>{added});
    // One more than before: no foreign entry was dropped to make room for the added account.
    QCOMPARE(again.document.value(u"accounts"_s).toArray().size(), others.size() + 1);
}

QTEST_GUILESS_MAIN(TestAccountsFiles)
#include "tst_accountsfiles.moc"
