/*
 * Feeds argument lists to CommandLine::answerFor() and checks what comes back. An empty result
 * means the program should go on and start the bar; a set one carries an exit status and the texts
 * for stdout and stderr. Two data-driven tests cover starting and answering, and a third compares
 * the --paths answer with the paths that the settings, accounts, marks and rules code itself
 * gives. No process is started: the texts are compared in memory.
 */
#include "accounts/accountsfile.h"
#include "accounts/pendingmarks.h"
#include "app/commandline.h"
#include "platform/programfolder.h"
#include "rules/rulesfile.h"
#include "support/seams.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The command line: a plain start (Qt's own options included) starts the bar; the printing
// options answer and end; anything else is refused with status 2 and a hint on stderr.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot after each test function and each data row, whether it passed or
    // failed, so what resetSeams() puts back does not carry over into the next row.
    void cleanup() { resetSeams(); }
    void startsTheBar_data();
    void startsTheBar();
    void answers_data();
    void answers();
    void pathsNameTheFolderInUse();
};

// The first element is the program's own name, as in argv. A Qt option's value is an element of
// its own, so "xcb" and ":1" must not be taken for stray arguments, which would be refused.
void TestCommandLine::startsTheBar_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no options") << QStringList{u"moriwa"_s};
    QTest::newRow("Qt's platform option") << QStringList{u"moriwa"_s, u"-platform"_s, u"xcb"_s};
    QTest::newRow("Qt's display and reverse")
        << QStringList{u"moriwa"_s, u"-display"_s, u":1"_s, u"-reverse"_s};
}

void TestCommandLine::startsTheBar() {
    QFETCH(QStringList, arguments);
    QVERIFY(!CommandLine::answerFor(arguments));
}

// An empty text in "out" or "err" demands that the stream is empty; it does not mean "not
// checked".
void TestCommandLine::answers_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a part of stdout
    QTest::addColumn<QString>("err"); // a part of stderr

    QTest::newRow("--version") << QStringList{u"moriwa"_s, u"--version"_s} << 0 << u"Moriwa 1.2\n"_s
                               << QString();
    QTest::newRow("-v") << QStringList{u"moriwa"_s, u"-v"_s} << 0 << u"Moriwa 1.2\n"_s << QString();
    QTest::newRow("--help") << QStringList{u"moriwa"_s, u"--help"_s} << 0 << u"--paths"_s
                            << QString();
    // The program is called by its full path here, yet the message must start with the bare name
    // "moriwa".
    QTest::newRow("unknown option")
        << QStringList{u"/usr/bin/moriwa"_s, u"--bogus"_s} << 2 << QString()
        << u"moriwa: Unknown option 'bogus'.\nTry 'moriwa --help' for more information.\n"_s;
    // The same option as in startsTheBar_data(), but now the last element, so its value is
    // missing.
    QTest::newRow("Qt option without its value")
        << QStringList{u"moriwa"_s, u"-platform"_s} << 2 << QString() << u"platform"_s;
    QTest::newRow("an argument") << QStringList{u"moriwa"_s, u"news.html"_s} << 2 << QString()
                                 << u"unexpected argument 'news.html'"_s;
    QTest::newRow("--help names --list")
        << QStringList{u"moriwa"_s, u"--help"_s} << 0 << u"--list"_s << QString();
    QTest::newRow("--list with an unknown option")
        << QStringList{u"moriwa"_s, u"--list"_s, u"--bogus"_s, u"http://127.0.0.1:9/"_s} << 2
        << QString() << u"bogus"_s;
    QTest::newRow("--help names --add-account")
        << QStringList{u"moriwa"_s, u"--help"_s} << 0 << u"--add-account"_s << QString();
    QTest::newRow("--add-account without a user")
        << QStringList{u"moriwa"_s, u"--add-account"_s, u"https://rss.example.org"_s} << 2
        << QString() << u"--add-account takes SERVER and USER"_s;
    // "s" and "u" would satisfy --add-account alone, so the refusal can only come from the two
    // commands standing together.
    QTest::newRow("--add-account with --remove-account")
        << QStringList{u"moriwa"_s, u"--add-account"_s, u"--remove-account"_s, u"s"_s, u"u"_s} << 2
        << QString() << u"go alone"_s;
    QTest::newRow("--help names the rules' options")
        << QStringList{u"moriwa"_s, u"--help"_s} << 0 << u"--remove-rule"_s << QString();
    QTest::newRow("--all without --list")
        << QStringList{u"moriwa"_s, u"--all"_s} << 2 << QString() << u"--all goes with --list"_s;
    QTest::newRow("--regex without --add-rule") << QStringList{u"moriwa"_s, u"--regex"_s} << 2
                                                << QString() << u"--regex goes with --add-rule"_s;
    QTest::newRow("--source with --rules")
        << QStringList{u"moriwa"_s, u"--rules"_s, u"--source"_s, u"A"_s} << 2 << QString()
        << u"--source goes with --add-rule"_s;
    // "hide" fills ACTION, which leaves WORDS missing.
    QTest::newRow("--add-rule without words")
        << QStringList{u"moriwa"_s, u"--add-rule"_s, u"hide"_s} << 2 << QString()
        << u"--add-rule takes ACTION and WORDS"_s;
    QTest::newRow("--rules with --list")
        << QStringList{u"moriwa"_s, u"--rules"_s, u"--list"_s} << 2 << QString() << u"go alone"_s;
    QTest::newRow("--remove-rule without a number")
        << QStringList{u"moriwa"_s, u"--remove-rule"_s} << 2 << QString() << u"remove-rule"_s;
    // --help alone ends with status 0; beside an unknown option it must print no help and end with
    // 2.
    QTest::newRow("help among others wins no pass")
        << QStringList{u"moriwa"_s, u"--help"_s, u"--bogus"_s} << 2 << QString() << u"bogus"_s;
}

void TestCommandLine::answers() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);
    const auto answer = CommandLine::answerFor(arguments);
    // A failed QVERIFY leaves the function, so the result is dereferenced below only when it is
    // set.
    QVERIFY(answer);
    QCOMPARE(answer->status, status);
    // The empty case needs its own check, because contains() with an empty string is true for
    // every text.
    if (out.isEmpty())
        QVERIFY(answer->out.isEmpty());
    else
        QVERIFY2(answer->out.contains(out), qPrintable(answer->out));
    if (err.isEmpty())
        QVERIFY(answer->err.isEmpty());
    else
        QVERIFY2(answer->err.contains(err), qPrintable(answer->err));
}

void TestCommandLine::pathsNameTheFolderInUse() {
    QTemporaryDir dir;
    // The folder has to be set before answerFor() runs, since the answer is built from the folder
    // in use at that moment.
    ProgramFolder::setPath(dir.path());
    const auto answer = CommandLine::answerFor({u"moriwa"_s, u"--paths"_s});
    QVERIFY(answer);
    QCOMPARE(answer->status, 0);
    const QString folder = dir.path();
    const QString settings = ProgramFolder::settingsPath();
    QVERIFY(settings.startsWith(folder + u'/') && settings.endsWith(u".ini"));
    // The first lines stay as scripts know them; the files of the accounts follow.
    QVERIFY2(answer->out.startsWith(u"folder: %1\nsettings: %2\nsources: %1/moriwa.opml\n"
                                    u"read lists: %1/<category>.dat\n"_s.arg(folder, settings)),
             qPrintable(answer->out));
    // The order and the labels of the later lines are left open: it is enough that each file's
    // path ends some line after a colon and a space.
    const QStringList lines = answer->out.split(u'\n');
    for (const QString &file :
         {AccountsFile::path(), PendingMarks::path(), AccountsFile::path() + u".unread"_s,
          RulesFile::path(), RulesFile::path() + u".unread"_s})
        QVERIFY2(
            std::any_of(lines.cbegin(), lines.cend(),
                        [&file](const QString &line) { return line.endsWith(u": "_s + file); }),
            qPrintable(file));
}

// This main creates a QCoreApplication only, so answerFor() has to work without a display or a
// QGuiApplication.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
