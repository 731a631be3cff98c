#include "headlines/storedsummary.h"
#include "headlines/summaryfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <vector>

using namespace Qt::StringLiterals;

// Summaries held in files of the cache folder: each reads back as it was given, however many
// files they fill, none is lost where no file can be written, and a file goes with its last
// summary.
class TestStoredSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void readsBack_data();
    void readsBack();
    void filesGoWithTheirSummaries();
    void heldInMemoryWhereNoFileCanBeWritten();
    void aFileRemovedUnderneathGivesNoText();
    void leftoversOfEndedRunsGo();
    void equalByText();

private:
    QStringList files() const {
        return QDir(m_folder.path()).entryList({u"summaries-*"_s}, QDir::Files);
    }
    QTemporaryDir m_folder;
};

void TestStoredSummary::init() {
    SummaryFile::setFolder(m_folder.path());
}

void TestStoredSummary::cleanup() {
    SummaryFile::setFolder(m_folder.path()); // lets go of the file being written
    QTRY_COMPARE_WITH_TIMEOUT(files(), QStringList(), 5000);
}

void TestStoredSummary::readsBack_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QString();
    QTest::newRow("plain") << u"What happened today"_s;
    QTest::newRow("Japanese, a pair and a mark") << u"政府が発表 𝄞 e\u0301"_s;
    QTest::newRow("a tip's worth") << QString(201, u'雪');
}

void TestStoredSummary::readsBack() {
    QFETCH(QString, text);
    const StoredSummary before(u"another summary before it"_s);
    const StoredSummary stored(text);
    const StoredSummary after(u"and one after"_s);
    QCOMPARE(stored.text(), text);
    QCOMPARE(stored.isEmpty(), text.isEmpty());
    QCOMPARE(StoredSummary(stored).text(), text); // a copy reads the same place
    QCOMPARE(before.text(), u"another summary before it"_s);
    QCOMPARE(after.text(), u"and one after"_s);
    QCOMPARE(files().size(), 1);
}

// Summaries of many feeds fill several files; each file is removed once no summary in it is
// left, while the others still read back; from later turns of the event loop, not from the one
// that let them go.
void TestStoredSummary::filesGoWithTheirSummaries() {
    const QString text = QString(200, u'x');
    // As many as it takes to fill a file: the next one goes to a file of its own.
    const qsizetype perFile = (SummaryFile::FileCharacters + text.size() - 1) / text.size();
    std::vector<StoredSummary> first;
    for (qsizetype i = 0; i < perFile; ++i)
        first.emplace_back(text);
    std::vector<StoredSummary> later;
    for (int i = 0; i < 3 * perFile; ++i)
        later.emplace_back(u"%1"_s.arg(i, 200, 10, QChar(u'0')));
    QCOMPARE(files().size(), 4);
    first.clear();
    QTRY_COMPARE_WITH_TIMEOUT(files().size(), 3, 5000);
    QCOMPARE(later.front().text(), QString(200, u'0'));
    QCOMPARE(later.back().text(), u"%1"_s.arg(3 * perFile - 1, 200, 10, QChar(u'0')));
    later.clear();
    SummaryFile::setFolder(m_folder.path());
    // Not in the turn that freed them, where each removal would add to the others' time.
    QCOMPARE(files().size(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(files(), QStringList(), 5000);
}

void TestStoredSummary::heldInMemoryWhereNoFileCanBeWritten() {
    QFile blocker(m_folder.filePath(u"not-a-folder"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SummaryFile::setFolder(blocker.fileName() + u"/cache"_s);
    const StoredSummary stored(u"kept all the same"_s);
    QCOMPARE(stored.text(), u"kept all the same"_s);
    SummaryFile::setFolder(QString());
    QCOMPARE(StoredSummary(u"no folder at all"_s).text(), u"no folder at all"_s);
}

void TestStoredSummary::aFileRemovedUnderneathGivesNoText() {
    const StoredSummary stored(u"cleaned away"_s);
    for (const QString &name : files())
        QVERIFY(QFile::remove(m_folder.filePath(name)));
    QCOMPARE(stored.text(), QString());
}

// A run killed before its clean-up leaves its files; the next bar removes them, and neither the
// files of runs still going nor anything else in the folder.
void TestStoredSummary::leftoversOfEndedRunsGo() {
    const QString running = u"summaries-%1-Ab12Cd"_s.arg(QCoreApplication::applicationPid());
    const QStringList ended{u"summaries-Ab12Cd"_s, u"summaries-2147483647-Zz99Yy"_s,
                            u"summaries-x-Qq11Rr"_s};
    for (const QString &name : ended + QStringList{running, u"other"_s}) {
        QFile file(m_folder.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const StoredSummary stored(u"this run's own"_s);
    SummaryFile::removeLeftovers();
    for (const QString &name : ended)
        QVERIFY2(!QFile::exists(m_folder.filePath(name)), qPrintable(name));
    QVERIFY(QFile::exists(m_folder.filePath(running)));
    QVERIFY(QFile::exists(m_folder.filePath(u"other"_s)));
    QCOMPARE(stored.text(), u"this run's own"_s);
    QVERIFY(QFile::remove(m_folder.filePath(running))); // no summary of this run is in it
}

void TestStoredSummary::equalByText() {
    QCOMPARE(StoredSummary(u"same"_s), StoredSummary(u"same"_s));
    QVERIFY(!(StoredSummary(u"same"_s) == StoredSummary(u"other"_s)));
    QCOMPARE(StoredSummary(), StoredSummary(QString()));
}

QTEST_GUILESS_MAIN(TestStoredSummary)
#include "tst_storedsummary.moc"
