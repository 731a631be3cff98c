/*
 * Checks where the lock file goes and who may hold the lock at the same time. The folder tests
 * steer lockPathFor() through XDG_RUNTIME_DIR and TMPDIR, set by ScopedEnv and put back when a
 * test ends, even on an early return. Rival copies are played by a second object in this process,
 * by a call under another user, and by a forked child that ends without unlocking.
 */
#include "platform/singleinstance.h"
#include "support/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

const QString Key = u"/opt/moriwa/moriwa"_s;

// Sets an environment variable for the life of one test.
class ScopedEnv {
public:
    // The members take the old value before the body changes the variable. With set false the
    // value is ignored and the variable removed. The name is kept as a pointer, so it must outlive
    // the object; the tests pass literals.
    ScopedEnv(const char *name, const QByteArray &value, bool set = true)
        : m_name(name)
        , m_old(qgetenv(name))
        , m_wasSet(qEnvironmentVariableIsSet(name)) {
        if (set)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv() {
        // qgetenv() gives an empty array both for an unset variable and for an empty one, so the
        // flag decides which of the two to restore.
        if (m_wasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    const char *m_name;
    QByteArray m_old;
    bool m_wasSet;
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lockFolder_data();
    void lockFolder();
    void secondCopyIsRefused();
    void anotherUsersCopyIsNotRefused();
    void staleLockIsTakenOver();

private:
    // One folder for the whole run, shared by all tests and rows.
    QTemporaryDir m_dir;
};

void TestSingleInstance::lockFolder_data() {
    QTest::addColumn<QString>("runtimeDir");
    QTest::addColumn<bool>("usable");
    QTest::newRow("the user's runtime folder") << u"runtime"_s << true;
    QTest::newRow("not set") << QString() << false;
    QTest::newRow("relative") << u"relative/runtime"_s << false;
    QTest::newRow("missing") << u"missing"_s << false;
    QTest::newRow("a file") << u"file"_s << false;
}

void TestSingleInstance::lockFolder() {
    QFETCH(QString, runtimeDir);
    QFETCH(bool, usable);
    // mkpath() also succeeds when the folder is already there, as it is from the second row on.
    QVERIFY(QDir(m_dir.path()).mkpath(u"runtime"_s));
    QFile file(m_dir.filePath(u"file"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An empty or relative value must reach the variable unchanged. The other names are placed
    // inside m_dir, so "missing" turns into an absolute path where nothing exists.
    const QString path = runtimeDir.startsWith(u"relative") || runtimeDir.isEmpty()
                             ? runtimeDir
                             : m_dir.filePath(runtimeDir);
    ScopedEnv env("XDG_RUNTIME_DIR", QFile::encodeName(path), !runtimeDir.isEmpty());

    const QString lock = SingleInstance::lockPathFor(Key);
    if (usable) {
        QCOMPARE(QFileInfo(lock).absolutePath(), QFileInfo(path).absoluteFilePath());
    } else {
        QCOMPARE(QFileInfo(lock).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
        // The temporary folder is shared between users, so the file name carries the user id: for
        // id 1000 it contains "-1000-".
        QVERIFY2(QFileInfo(lock).fileName().contains(u"-%1-"_s.arg(geteuid())), qPrintable(lock));
    }
    // Copies find each other only if the same key gives the same path each time, while another key
    // must not block them.
    QCOMPARE(SingleInstance::lockPathFor(Key), lock);
    QVERIFY(SingleInstance::lockPathFor(Key + u"2"_s) != lock);
}

void TestSingleInstance::secondCopyIsRefused() {
    SingleInstance first(Key);
    SingleInstance second(Key);
    QVERIFY(first.acquire());
    // Both objects live in one process, so the lock has to tell its holders apart by object and
    // not just by process.
    QVERIFY(!second.acquire());
    QVERIFY(first.acquire()); // still held
}

// Without a runtime folder both users' locks lie in the one shared temporary folder: the copy
// of one user must not keep another user's copy from starting.
void TestSingleInstance::anotherUsersCopyIsNotRefused() {
    if (geteuid() != 0)
        QSKIP("starting a copy as another user needs root");
    // Under /tmp, so that the other user can reach it whatever TMPDIR this test runs with.
    QTemporaryDir shared(u"/tmp/moriwa-shared-XXXXXX"_s);
    QVERIFY(shared.isValid());
    // The mode of /tmp itself: everyone may create files, and the sticky bit keeps users from
    // deleting each other's. QTemporaryDir alone would shut the other user out.
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    // TMPDIR sets what QDir::tempPath() returns, and removing XDG_RUNTIME_DIR below forces the
    // fall back to it.
    ScopedEnv tmp("TMPDIR", QFile::encodeName(shared.path()));
    ScopedEnv runtime("XDG_RUNTIME_DIR", {}, false);

    SingleInstance mine(Key);
    QVERIFY(mine.acquire());
    const auto othersStarted = runUnprivileged([] { return SingleInstance(Key).acquire(); });
    // Comparing with a filled optional makes the test fail, not pass, when the other user's copy
    // could not be run at all.
    QCOMPARE(othersStarted, std::optional<bool>(true));
    QVERIFY(mine.acquire());
}

// A copy that was killed leaves its lock file behind; the next start takes it over.
void TestSingleInstance::staleLockIsTakenOver() {
    ScopedEnv runtime("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.path()));
    const pid_t child = fork();
    if (child == 0) {
        auto *killed = new SingleInstance(Key); // never unlocked: the process just ends
        // Unlike exit(), _exit() does not flush the output buffers copied by fork(), so test
        // output is not printed twice. The exit code tells the parent whether the child ever held
        // the lock.
        _exit(killed->acquire() ? 0 : 1);
    }
    int status = -1;
    // Waiting also reaps the child, so that its process id no longer belongs to a zombie when the
    // lock is tried below.
    QCOMPARE(waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without a file left behind, the acquire() below would prove nothing.
    QVERIFY(QFile::exists(SingleInstance::lockPathFor(Key)));

    SingleInstance next(Key);
    QVERIFY(next.acquire());
}

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
