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
    // A file system that takes roomBytes of a file and then reports that it is full.
    QTest::newRow("no room, a settings file's size") << 0 << 600;
    QTest::newRow("no room, larger than a write buffer") << 0 << 100'000;
    QTest::newRow("room for a few bytes: a short write") << 10 << 600;
    QTest::newRow("room for a few bytes, large") << 10 << 100'000;
    QTest::newRow("room for all but the last byte") << 4'999 << 5'000;
    QTest::newRow("room for all but the last byte, large") << 99'999 << 100'000;
}

// However the disk fills up, the old file stays as it was, no temporary file is left behind,
// and the failure is reported with a reason.
void TestAtomicFile::keepsOldFileOnFullDisk() {
    QFETCH(int, roomBytes);
    QFETCH(int, size);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"国内.dat"_s);
    QVERIFY(AtomicFile::write(path, OldContent));

    const auto written = runWithFileSizeLimit(rlim_t(roomBytes), [&] {
        QString error;
        const bool ok = AtomicFile::write(path, newContent(size), &error);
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

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "tst_atomicfile.moc"
