#include "feeds/sourceslist.h"
#include "platform/programfolder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray Nested =
    "<opml version=\"2.0\"><body><outline text=\"News\">\n"
    "<outline text=\"国内\" title=\"Domestic news\" xmlUrl=\"http://e.org/jp\" category=\"/jp\"/>\n"
    "<outline text=\"Bookmarks\" htmlUrl=\"http://e.org/\"/></outline>\n"
    "<outline text=\"World\" xmlUrl=\"http://e.org/w\"/></body></opml>";

QByteArray sourcesFile() {
    QFile file(ProgramFolder::sourcesPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The sources file through the settings dialog's edit and back: what the program does not use
// of it (folders, a title other than the name, other attributes, outlines that name no feed)
// is written back by a save.
class TestSourcesList : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { ProgramFolder::setPath({}); }
    void aSaveKeepsWhatItDoesNotUse();
    void outlinesWithoutFeedKeepTheFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSourcesList::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::setPath(m_dir->path());
    QFile file(ProgramFolder::sourcesPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Nested);
}

void TestSourcesList::aSaveKeepsWhatItDoesNotUse() {
    const SourcesList::Configured before = SourcesList::read();
    QCOMPARE(before.sources.size(), 2);
    QList<SourceEntry> edited = SourcesList::entriesOf(before.sources);
    edited.append({u"New"_s, u"http://e.org/new"_s});
    QString error;
    QVERIFY2(SourcesList::save(SourcesList::sourcesOf(edited), &error), qPrintable(error));
    const SourcesList::Configured after = SourcesList::read();
    QCOMPARE(after.sources.mid(0, 2), before.sources);
    QCOMPARE(after.withoutFeed, before.withoutFeed);
    const QByteArray written = sourcesFile();
    QVERIFY(written.contains("<outline text=\"国内\" type=\"rss\" xmlUrl=\"http://e.org/jp\" "
                             "title=\"Domestic news\" category=\"/jp\"/>"));
    QVERIFY(written.contains("<outline text=\"Bookmarks\" title=\"Bookmarks\" "
                             "htmlUrl=\"http://e.org/\"/>"));
}

// A list emptied in the dialog leaves the outlines it never used: the portal page again (no
// source), and nothing of the user's lost.
void TestSourcesList::outlinesWithoutFeedKeepTheFile() {
    QString error;
    QVERIFY2(SourcesList::save({}, &error), qPrintable(error));
    QVERIFY(SourcesList::configured().isEmpty());
    QCOMPARE(SourcesList::read().withoutFeed.size(), 1);
}

QTEST_GUILESS_MAIN(TestSourcesList)
#include "tst_sourceslist.moc"
