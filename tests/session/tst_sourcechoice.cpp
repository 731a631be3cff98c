/*
 * Writes a sources file and an accounts file, or leaves them out, and checks what
 * SourceChoice::read() decides from the two: the portal page, the listed sources, or nothing that
 * can be used. The result also tells whether accounts take part and whether each file could be
 * read. Addresses passed to read() take the place of both files.
 */
#include "accounts/accountsfile.h"
#include "platform/programfolder.h"
#include "session/sourcechoice.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray OneSource = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<opml version=\"2.0\"><body><outline text=\"A\" "
                             "xmlUrl=\"http://127.0.0.1:1/a.xml\"/></body></opml>\n";
const QByteArray OneAccount =
    "{\"accounts\":[{\"type\":\"ttrss\",\"server\":\"https://a.example\",\"user\":\"u\"}]}";

// A null array writes nothing, so the file stays missing; an empty array that is not null would
// make an empty file. A failed check returns from this helper only, and the test that called it
// goes on.
void write(const QString &path, const QByteArray &bytes) {
    if (bytes.isNull())
        return;
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

// The one choice the bar and the listing make: which files name which sources, and when a list
// that cannot be read leaves nothing to fetch rather than the portal page.
class TestSourceChoice : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void choice_data();
    void choice();
    void addressesGivenAreFetchedAlone();

private:
    // Replaced before each data row as well, which matters because a row with a null array relies
    // on no file being left from the row before.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSourceChoice::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::setPath(m_dir->path());
}

void TestSourceChoice::cleanup() {
    ProgramFolder::setPath({});
}

void TestSourceChoice::choice_data() {
    QTest::addColumn<QByteArray>("sources"); // null: no file
    QTest::addColumn<QByteArray>("accounts");
    QTest::addColumn<SourceChoice::Kind>("kind");
    QTest::addColumn<qsizetype>("count");
    QTest::addColumn<bool>("withAccounts");
    using Kind = SourceChoice::Kind;
    QTest::newRow("no files: the portal")
        << QByteArray() << QByteArray() << Kind::Portal << qsizetype(0) << false;
    QTest::newRow("sources") << OneSource << QByteArray() << Kind::Sources << qsizetype(1) << false;
    // No source is listed, yet the kind is Sources: an account is enough to keep the portal page
    // away.
    QTest::newRow("accounts alone: no portal")
        << QByteArray() << OneAccount << Kind::Sources << qsizetype(0) << true;
    QTest::newRow("both") << OneSource << OneAccount << Kind::Sources << qsizetype(1) << true;
    QTest::newRow("sources file broken, nothing read")
        << QByteArray("<opml><body><outline") << QByteArray() << Kind::Unreadable << qsizetype(0)
        << false;
    // With no sources to fall back on, a broken accounts file gives Unreadable and not Portal,
    // since the user had set up something else.
    QTest::newRow("accounts file broken, no sources")
        << QByteArray() << QByteArray("{\"accounts\":[") << Kind::Unreadable << qsizetype(0)
        << false;
    // The sources that can be read are still used; the broken accounts file only takes the
    // accounts out.
    QTest::newRow("accounts file broken, sources read")
        << OneSource << QByteArray("{\"accounts\":[") << Kind::Sources << qsizetype(1) << false;
}

void TestSourceChoice::choice() {
    QFETCH(QByteArray, sources);
    QFETCH(QByteArray, accounts);
    QFETCH(SourceChoice::Kind, kind);
    QFETCH(qsizetype, count);
    QFETCH(bool, withAccounts);
    write(ProgramFolder::sourcesPath(), sources);
    write(AccountsFile::path(), accounts);
    const SourceChoice choice = SourceChoice::read();
    QCOMPARE(choice.kind, kind);
    QCOMPARE(choice.sources.size(), count);
    QCOMPARE(choice.withAccounts, withAccounts);
    // The expected value is worked out from the input: there is no error when the file is missing
    // or good, and one for the cut-off text.
    QCOMPARE(choice.sourcesError.isEmpty(), sources.isNull() || sources == OneSource);
    // A missing accounts file counts as whole; only the one cut short does not.
    QCOMPARE(choice.accountsWhole, accounts.isNull() || accounts == OneAccount);
    // Reading chooses only: a file that cannot be used stays where it is.
    QVERIFY(!QFile::exists(AccountsFile::path() + u".unread"_s));
}

// Both files are present and good, so the single address in the result shows that neither was
// added to it. The address comes without a name.
void TestSourceChoice::addressesGivenAreFetchedAlone() {
    write(ProgramFolder::sourcesPath(), OneSource);
    write(AccountsFile::path(), OneAccount);
    const SourceChoice choice = SourceChoice::read({u"http://127.0.0.1:1/b.xml"_s});
    QCOMPARE(choice.kind, SourceChoice::Kind::Sources);
    QCOMPARE(choice.sources, (QList<FeedSource>{{QString(), u"http://127.0.0.1:1/b.xml"_s}}));
    QVERIFY(!choice.withAccounts);
}

QTEST_GUILESS_MAIN(TestSourceChoice)
#include "tst_sourcechoice.moc"
