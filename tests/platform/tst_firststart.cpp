#include "platform/firststart.h"
#include "platform/programfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// When the welcome of a first start shows: an installed program whose user has no configuration
// folder yet, once; never for a program that keeps its files beside it.
class TestFirstStart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void rule_data();
    void rule();
    void onceForAUser();
    void neverBesideTheProgram();
    void somethingInTheFolderPlaceIsNoFirstStart();
};

void TestFirstStart::cleanup() {
    ProgramFolder::setPath({});
}

void TestFirstStart::rule_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("welcomes");

    QTest::newRow("installed, no folder yet") << u"/usr/bin"_s << false << false << true;
    QTest::newRow("installed, folder there") << u"/usr/bin"_s << false << true << false;
    QTest::newRow("under /opt, writable") << u"/opt/moriwa"_s << true << false << true;
    QTest::newRow("a read-only copy") << u"/home/u/ro"_s << false << false << true;
    // Portable: the program's own folder, which exists whether or not files are in it.
    QTest::newRow("portable copy") << u"/home/u/moriwa"_s << true << true << false;
    QTest::newRow("a build") << u"/home/u/src/moriwa/build"_s << true << true << false;
}

void TestFirstStart::rule() {
    QFETCH(QString, program);
    QFETCH(bool, writable);
    QFETCH(bool, folderExists);
    QFETCH(bool, welcomes);
    const auto folder = FileLocation::choose(program, writable, u"/home/u/.config"_s);
    QCOMPARE(FirstStart::welcomes(folder, folderExists), welcomes);
}

void TestFirstStart::onceForAUser() {
    QTemporaryDir home;
    const QString folder = home.filePath(u"config/moriwa"_s);
    ProgramFolder::setUserPath(folder);
    QVERIFY(FirstStart::welcomes());
    QString error;
    QVERIFY2(FirstStart::remember(&error), qPrintable(error));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(QFile::permissions(folder) & (QFile::ReadOther | QFile::ReadGroup), 0);
    QVERIFY(!FirstStart::welcomes());
    // Nothing but the folder: no file of its own, no settings file.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
}

void TestFirstStart::neverBesideTheProgram() {
    QTemporaryDir program;
    ProgramFolder::setPath(program.path());
    QVERIFY(!FirstStart::welcomes());
    // An empty folder that is not there either: the portable mode has nothing to greet.
    ProgramFolder::setPath(program.filePath(u"missing"_s));
    QVERIFY(!FirstStart::welcomes());
}

void TestFirstStart::somethingInTheFolderPlaceIsNoFirstStart() {
    QTemporaryDir home;
    const QString folder = home.filePath(u"moriwa"_s);
    ProgramFolder::setUserPath(folder);
    QVERIFY(QFile::link(home.filePath(u"nowhere"_s), folder)); // a dangling link
    QVERIFY(!FirstStart::welcomes());
    QString error;
    QVERIFY(!FirstStart::remember(&error)); // and saying why nothing can be kept there
    QVERIFY(!error.isEmpty());
}

QTEST_GUILESS_MAIN(TestFirstStart)
#include "tst_firststart.moc"
