/*
 * Checks both the text built from a program path and the file that switching on and off creates
 * and removes. QTest feeds each test from the function of the same name ending in _data, and runs
 * init() and cleanup() around every row. The file tests depend on that pair: init() points
 * XDG_CONFIG_HOME at a fresh temporary folder, so entryPath(), setOn() and isOn() work there and
 * not in the real configuration of whoever runs the tests.
 */
#include "platform/autostart.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Starting at login: the autostart entry in the user's configuration folder, written with an
// Exec line that starts this very program whatever its path holds.
class TestAutostart : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void execArgument_data();
    void execArgument();
    void tryExecNamesTheProgram_data();
    void tryExecNamesTheProgram();
    void entriesPassTheValidator_data();
    void entriesPassTheValidator();
    void switchesOnAndOff();
    void failedWriteIsReported();

private:
    std::unique_ptr<QTemporaryDir> m_config;
};

void TestAutostart::init() {
    // A new folder for each row, so that an entry written by one row or test cannot make isOn()
    // true in the next.
    m_config = std::make_unique<QTemporaryDir>();
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
}

void TestAutostart::cleanup() {
    // Unset before the folder is deleted, so that the variable never names a folder that is gone.
    qunsetenv("XDG_CONFIG_HOME");
    m_config.reset();
}

// The expected texts pass through two escapes in the file and a third in the C++ literal. A dollar
// sign in the path becomes \$ inside the quotes, then \\$ because the format doubles each
// backslash of a string value, and the literal spells that with four backslashes. One backslash in
// the path becomes two, then four in the file, which takes eight in the literal.
void TestAutostart::execArgument_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected"); // as written in the file; "-" = refused

    QTest::newRow("plain") << u"/usr/bin/moriwa"_s << u"/usr/bin/moriwa"_s;
    QTest::newRow("space") << u"/home/u/my apps/moriwa"_s << u"\"/home/u/my apps/moriwa\""_s;
    QTest::newRow("shell characters")
        << u"/home/u/a;b&c|d/moriwa"_s << u"\"/home/u/a;b&c|d/moriwa\""_s;
    QTest::newRow("dollar and backtick")
        << u"/home/u/$x`y`/moriwa"_s << u"\"/home/u/\\\\$x\\\\`y\\\\`/moriwa\""_s;
    QTest::newRow("double quote") << u"/home/u/\"q\"/moriwa"_s
                                  << u"\"/home/u/\\\\\"q\\\\\"/moriwa\""_s;
    QTest::newRow("backslash") << u"/home/u/a\\b/moriwa"_s << u"\"/home/u/a\\\\\\\\b/moriwa\""_s;
    // A percent sign starts a field code in an Exec line, so it is doubled. It does not call for
    // quotes, which is why this row has none.
    QTest::newRow("percent") << u"/home/u/100%/moriwa"_s << u"/home/u/100%%/moriwa"_s;
    QTest::newRow("Japanese") << u"/home/u/ツール/moriwa"_s << u"/home/u/ツール/moriwa"_s;
    QTest::newRow("newline") << u"/home/u/a\nb/moriwa"_s << u"-"_s;
    QTest::newRow("empty") << QString() << u"-"_s;
}

void TestAutostart::execArgument() {
    QFETCH(QString, program);
    QFETCH(QString, expected);
    const auto argument = Autostart::execArgument(program);
    // A refusal comes back as an empty optional. Turning it into "-" lets refused and accepted
    // paths share one column.
    QCOMPARE(argument.value_or(u"-"_s), expected);
}

void TestAutostart::tryExecNamesTheProgram_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("expected"); // the TryExec line as written

    // A plain string value: no quoting and no field codes, only the format's own escapes.
    QTest::newRow("plain") << u"/usr/bin/moriwa"_s << u"TryExec=/usr/bin/moriwa"_s;
    // In an Exec line this path would be quoted and its percent sign doubled. Here both characters
    // must stay as they are.
    QTest::newRow("space and percent")
        << u"/home/u/my 100%/moriwa"_s << u"TryExec=/home/u/my 100%/moriwa"_s;
    QTest::newRow("backslash") << u"/home/u/a\\b/moriwa"_s << u"TryExec=/home/u/a\\\\b/moriwa"_s;
    // Readers of the format drop spaces after the equals sign, so a leading space survives only
    // when written as \s.
    QTest::newRow("leading space") << u" moriwa"_s << u"TryExec=\\smoriwa"_s;
}

// A desktop skips an autostart entry whose TryExec program is gone, so it must name this very
// program, read back exactly.
void TestAutostart::tryExecNamesTheProgram() {
    QFETCH(QString, program);
    QFETCH(QString, expected);
    const auto content = Autostart::entry(program);
    QVERIFY(content);
    // Splitting into whole lines makes the search exact: a TryExec line with anything before or
    // after the expected text does not match.
    const QStringList lines = QString::fromUtf8(*content).split(u'\n');
    QVERIFY2(lines.contains(expected), content->constData());
}

void TestAutostart::entriesPassTheValidator_data() {
    QTest::addColumn<QString>("program");
    QTest::newRow("plain") << u"/usr/bin/moriwa"_s;
    // Puts quoting, backslash doubling and percent doubling into one path, so that the validator
    // sees them working together.
    QTest::newRow("every reserved character") << u"/home/u/ a\"'\\><~|&;$*?#()`%/moriwa"_s;
}

// Debian's own reading of the format: the written entry is valid.
void TestAutostart::entriesPassTheValidator() {
    QFETCH(QString, program);
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        QSKIP("desktop-file-validate is missing (scripts/install-deps test installs it)");
    const auto content = Autostart::entry(program);
    QVERIFY(content);
    const QString path = m_config->filePath(u"moriwa.desktop"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*content);
    // Closing flushes the buffered bytes, which the validator, a separate process, could otherwise
    // miss.
    file.close();
    QProcess process;
    process.start(validator, {path});
    QVERIFY(process.waitForFinished(10000));
    const QByteArray output = process.readAllStandardOutput() + process.readAllStandardError();
    // The output must be empty too, since the validator can print a warning and still exit with 0.
    QVERIFY2(process.exitCode() == 0 && output.trimmed().isEmpty(), output.constData());
}

void TestAutostart::switchesOnAndOff() {
    // The fresh folder holds no autostart folder yet, so the first setOn(true) has to create that
    // as well as the file.
    const QString expectedPath = m_config->path() + u"/autostart/moriwa.desktop"_s;
    QCOMPARE(Autostart::entryPath(), expectedPath);
    QVERIFY(!Autostart::isOn());
    QString error;
    QVERIFY2(Autostart::setOn(true, &error), qPrintable(error));
    QVERIFY(Autostart::isOn());
    QFile file(expectedPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    // The dereference needs a path that execArgument() accepts; a test binary below a folder with
    // a newline in its name would give an empty optional here.
    const QString exec =
        u"Exec="_s + *Autostart::execArgument(QCoreApplication::applicationFilePath());
    QVERIFY2(text.split(u'\n').contains(exec), qPrintable(text));
    QVERIFY(Autostart::setOn(true, &error)); // again: the same entry
    QVERIFY(Autostart::setOn(false, &error));
    QVERIFY(!Autostart::isOn());
    // Switching off has to delete the file, not just mark the entry as disabled.
    QVERIFY(!QFile::exists(expectedPath));
    QVERIFY(Autostart::setOn(false, &error)); // nothing to remove is no failure
}

void TestAutostart::failedWriteIsReported() {
    // A file where the autostart folder should be.
    QFile blocker(m_config->filePath(u"autostart"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QString error;
    // A file in the folder's place makes this fail for root too, which a folder without write
    // permission would not.
    QVERIFY(!Autostart::setOn(true, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!Autostart::isOn());
}

// The application object made here is what gives applicationFilePath() its answer; no display is
// needed.
QTEST_GUILESS_MAIN(TestAutostart)
#include "tst_autostart.moc"
