#include "platform/atomicfile.h"
#include "support/filesizelimit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QByteArray OldContent = "WindowLeft=1200\r\nWindowTop=-45\r\n";

QByteArray contentOf(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QByteArray newContent(int size) {
    QByteArray content(size, 'n');
    for (int i = 0; i < size; i += 64)
        content[i] = '\n';
    return content;
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void replacesWhole();
    void keepsOldFileOnFullDisk_data();
    void keepsOldFileOnFullDisk();
    void createsMissingFile();
    void copiesWhole();
};

void TestAtomicFile::replacesWhole() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"moriwa.ini"_s);
    QVERIFY(AtomicFile::write(path, OldContent));
    const QByteArray shorter = "View=Top\r\n";
    QString error;
    QVERIFY(AtomicFile::write(path, shorter, &error));
    QCOMPARE(contentOf(path), shorter);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"moriwa.ini"_s});
}

void TestAtomicFile::keepsOldFileOnFullDisk_data() {
    QTest::addColumn<int>("roomBytes");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("copied"); // the content comes from another file, in pieces
    // A file system that takes roomBytes of a file and then reports that it is full.
    QTest::newRow("no room, a settings file's size") << 0 << 600 << false;
    QTest::newRow("no room, larger than a write buffer") << 0 << 100'000 << false;
    QTest::newRow("room for a few bytes: a short write") << 10 << 600 << false;
    QTest::newRow("room for a few bytes, large") << 10 << 100'000 << false;
    QTest::newRow("room for all but the last byte") << 4'999 << 5'000 << false;
    QTest::newRow("room for all but the last byte, large") << 99'999 << 100'000 << false;
    QTest::newRow("copy, no room") << 0 << 600 << true;
    QTest::newRow("copy, full in the second piece") << 300'000 << 600'000 << true;
    QTest::newRow("copy, room for all but the last byte") << 599'999 << 600'000 << true;
}

// However the disk fills up, the old file stays as it was, no temporary file is left behind,
// and the failure is reported with a reason.
void TestAtomicFile::keepsOldFileOnFullDisk() {
    QFETCH(int, roomBytes);
    QFETCH(int, size);
    QFETCH(bool, copied);
    QTemporaryDir dir;
    QTemporaryDir sourceDir;
    const QString path = dir.filePath(u"国内.dat"_s);
    const QString source = sourceDir.filePath(u"moriwa.ini"_s);
    QVERIFY(AtomicFile::write(path, OldContent));
    QVERIFY(!copied || AtomicFile::write(source, newContent(size)));

    const auto written = runWithFileSizeLimit(rlim_t(roomBytes), [&] {
        QString error;
        const bool ok = copied ? AtomicFile::copy(source, path, &error)
                               : AtomicFile::write(path, newContent(size), &error);
        // A failure without a reason counts as a success here, so that the test fails.
        return ok || error.isEmpty();
    });
    QVERIFY2(written.has_value(), "the writing child did not report");
    QVERIFY2(!*written, "a write to a full disk was reported as done, or without a reason");
    QCOMPARE(contentOf(path), OldContent);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"国内.dat"_s});
}

// The same limit, with room for the whole file, lets the write through: the limit itself
// does not make writes fail.
void TestAtomicFile::createsMissingFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"moriwa.ini"_s);
    const QByteArray content = newContent(5'000);
    const auto written = runWithFileSizeLimit(rlim_t(content.size()),
                                              [&] { return AtomicFile::write(path, content); });
    QCOMPARE(written, std::optional<bool>(true));
    QCOMPARE(contentOf(path), content);
}

// A copy replaces the target with the source's bytes, however many pieces they take.
void TestAtomicFile::copiesWhole() {
    QTemporaryDir dir;
    const QString source = dir.filePath(u"moriwa.ini"_s);
    const QString target = dir.filePath(u"moriwa.ini.bak"_s);
    const QByteArray content = newContent(700'000);
    QVERIFY(AtomicFile::write(source, content));
    QVERIFY(AtomicFile::write(target, OldContent));
    QVERIFY(AtomicFile::copy(source, target));
    QCOMPARE(contentOf(target), content);
    QString error;
    QVERIFY(!AtomicFile::copy(dir.filePath(u"missing"_s), target, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(contentOf(target), content);
}

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
