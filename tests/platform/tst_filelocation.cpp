/*
 * Checks the choice of folder as a pure function of path, write permission and configuration home,
 * then the creation of that folder on a real disk. The choice and environment tests run from
 * tables and need no such folders to exist, while the others work inside a QTemporaryDir of their
 * own. The permission test hands its call to runUnprivileged(), because root may write whatever
 * the permission bits say.
 */
#include "platform/filelocation.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Where the program's files live: beside a program the user may write to, else the user's
// configuration folder, made private on the first save.
class TestFileLocation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void choose_data();
    void choose();
    void configHome_data();
    void configHome();
    void makesMissingFoldersPrivate();
    void keepsAnExistingFolderAsItIs();
    void refusesWhatCannotBeMade();
};

void TestFileLocation::cleanup() {
    // Runs after every row, so a value set by one row of configHome() does not reach the next.
    qunsetenv("XDG_CONFIG_HOME");
}

void TestFileLocation::choose_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("expected");

    const QString config = u"/home/u/.config/moriwa"_s;
    QTest::newRow("build folder") << u"/home/u/src/moriwa/build"_s << true
                                  << u"/home/u/src/moriwa/build"_s;
    QTest::newRow("copy in a folder of one's own") << u"/home/u/bin"_s << true << u"/home/u/bin"_s;
    QTest::newRow("read-only folder") << u"/home/u/ro"_s << false << config;
    // From here to the /snap row the folder is writable and still not used: a system folder loses
    // to the configuration folder even when the user, root for example, could write there.
    QTest::newRow("/usr/bin") << u"/usr/bin"_s << true << config;
    QTest::newRow("/usr/local/bin") << u"/usr/local/bin"_s << true << config;
    QTest::newRow("/usr itself") << u"/usr"_s << true << config;
    QTest::newRow("/bin") << u"/bin"_s << true << config;
    QTest::newRow("/sbin") << u"/sbin"_s << true << config;
    QTest::newRow("/opt/moriwa") << u"/opt/moriwa"_s << true << config;
    QTest::newRow("/snap/moriwa/3/bin") << u"/snap/moriwa/3/bin"_s << true << config;
    // The path has to be cleaned before it is compared: /home/../usr/bin is /usr/bin.
    QTest::newRow("/usr with a dot segment") << u"/home/../usr/bin"_s << true << config;
    // The comparison goes by whole path segments; a bare text prefix of /usr would wrongly catch
    // /usrlocal.
    QTest::newRow("a name that only starts like /usr")
        << u"/usrlocal/bin"_s << true << u"/usrlocal/bin"_s;
    QTest::newRow("opt below home") << u"/home/u/opt"_s << true << u"/home/u/opt"_s;
}

void TestFileLocation::choose() {
    QFETCH(QString, program);
    QFETCH(bool, writable);
    QFETCH(QString, expected);
    // The third argument is the configuration home without the program's own folder; choose()
    // appends /moriwa itself.
    const auto folder = FileLocation::choose(program, writable, u"/home/u/.config"_s);
    QCOMPARE(folder.path, expected);
    QCOMPARE(folder.userConfig, expected == u"/home/u/.config/moriwa");
}

void TestFileLocation::configHome_data() {
    // Bytes with a marker, because an unset variable and an empty one are different states that
    // must give the same result.
    QTest::addColumn<QByteArray>("xdg"); // "-" = unset
    QTest::addColumn<QString>("expected");
    const QString fallback = QDir::homePath() + u"/.config"_s;
    QTest::newRow("unset") << QByteArray("-") << fallback;
    QTest::newRow("empty") << QByteArray("") << fallback;
    QTest::newRow("absolute") << QByteArray("/tmp/cfg") << u"/tmp/cfg"_s;
    QTest::newRow("absolute with a trailing slash") << QByteArray("/tmp/cfg/") << u"/tmp/cfg"_s;
    // A relative value would depend on the folder the program was started from.
    QTest::newRow("relative is ignored") << QByteArray("cfg") << fallback;
}

void TestFileLocation::configHome() {
    QFETCH(QByteArray, xdg);
    QFETCH(QString, expected);
    if (xdg == "-")
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", xdg);
    QCOMPARE(FileLocation::configHome(), expected);
}

// Two levels are missing, config and config/moriwa, and both must come out with access for the
// owner alone, not just the last one.
void TestFileLocation::makesMissingFoldersPrivate() {
    QTemporaryDir dir;
    const QString config = dir.filePath(u"config"_s);
    const QString folder = config + u"/moriwa"_s;
    QString error;
    QVERIFY2(FileLocation::makePrivateFolder(folder, &error), qPrintable(error));
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    for (const QString &made : {config, folder}) {
        QVERIFY(QFileInfo(made).isDir());
        // Qt also reports what the current user may do, in the User flags, which repeat the
        // owner's rights here. They are masked out so that the comparison covers owner, group and
        // others.
        const auto permissions =
            QFile::permissions(made) & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser);
        QCOMPARE(permissions, ownerOnly);
    }
}

void TestFileLocation::keepsAnExistingFolderAsItIs() {
    QTemporaryDir dir;
    // The User flags are included because QFile::permissions() reports them along with the Owner
    // flags, and the comparison below is exact.
    const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                      QFile::ExeOther | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser;
    QVERIFY(QFile::setPermissions(dir.path(), open));
    QVERIFY(FileLocation::makePrivateFolder(dir.path()));
    QCOMPARE(QFile::permissions(dir.path()), open);
}

void TestFileLocation::refusesWhatCannotBeMade() {
    QTemporaryDir dir;
    // A file where the configuration folder should be.
    const QString blocker = dir.filePath(u"config"_s);
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QString error;
    QVERIFY(!FileLocation::makePrivateFolder(blocker + u"/moriwa"_s, &error));
    // The requested path begins with the blocker's path, so a message that names either of them
    // passes.
    QVERIFY(error.contains(blocker));
    // Here the requested folder itself exists as a file; being there is not enough, it must be a
    // folder.
    QVERIFY(!FileLocation::makePrivateFolder(blocker, &error));

    // A parent the user may not write to.
    const QString locked = dir.filePath(u"locked"_s);
    QVERIFY(QDir().mkdir(locked));
    // QTemporaryDir makes its folder for the owner alone. Others need the search permission to get
    // as far as the locked folder, or the call would fail for the wrong reason.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ExeOther));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ExeOther));
    // The result is an optional: empty when the privileges could not be dropped, else what
    // makePrivateFolder() returned.
    const auto made = runUnprivileged(
        [&locked] { return FileLocation::makePrivateFolder(locked + u"/moriwa"_s); });
    // Write permission comes back before QSKIP or QCOMPARE can leave the function, so that
    // QTemporaryDir can still delete what lies inside.
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (!made)
        QSKIP("cannot drop privileges to check file permissions");
    QCOMPARE(*made, false);
}

QTEST_GUILESS_MAIN(TestFileLocation)
#include "tst_filelocation.moc"
