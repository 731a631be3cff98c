/*
 * Reads the program's arguments and decides between starting the bar and answering on the
 * terminal. One function registers the options on a parser, and both run and answerFor use it, so
 * they always agree on what the arguments mean. run first parses without an application object and
 * returns nullopt for a plain start. Otherwise it creates a QCoreApplication, lets answerFor parse
 * again and pick a handler, then prints the resulting text and returns its status. The handlers
 * check which options and words may stand together before they call the rule, list or account
 * commands, and the order of the tests in answerFor settles which request wins.
 */
#include "commandline.h"

#include "accounts/accountsfile.h"
#include "accounts/pendingmarks.h"
#include "accounts/secretstore.h"
#include "app/accountcommand.h"
#include "app/listcommand.h"
#include "app/rulecommand.h"
#include "net/systemproxy.h"
#include "platform/autostart.h"
#include "platform/programfolder.h"
#include "platform/programversion.h"
#include "platform/singleinstance.h"
#include "rules/rulesfile.h"
#include "settings/settingsfile.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace CommandLine {
namespace {

// Names are kept without dashes, as QCommandLineParser wants them, and the same constant registers
// an option and asks for it. They must stay above RuleDetailOptions, which copies five of them:
// objects at namespace scope in one source file are initialised in the order they are declared.
const QString PathsOption = QStringLiteral("paths");
const QString ListOption = QStringLiteral("list");
const QString AddAccountOption = QStringLiteral("add-account");
const QString RemoveAccountOption = QStringLiteral("remove-account");
const QString AllOption = QStringLiteral("all");
const QString AddRuleOption = QStringLiteral("add-rule");
const QString RulesOption = QStringLiteral("rules");
const QString RemoveRuleOption = QStringLiteral("remove-rule");
const QString RegexOption = QStringLiteral("regex");
const QString InSummaryOption = QStringLiteral("in-summary");
const QString SourceOption = QStringLiteral("source");
const QString ColourOption = QStringLiteral("colour");
const QString BoldOption = QStringLiteral("bold");
// What only --add-rule takes.
const QStringList RuleDetailOptions = {RegexOption, InSummaryOption, SourceOption, ColourOption,
                                       BoldOption};

// Options that QGuiApplication reads itself; they take a value unless listed as flags.
const QStringList QtValueOptions = {
    QStringLiteral("platform"),      QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"), QStringLiteral("plugin"),
    QStringLiteral("display"),       QStringLiteral("qwindowgeometry"),
    QStringLiteral("qwindowicon"),   QStringLiteral("qwindowtitle"),
    QStringLiteral("session"),       QStringLiteral("style"),
    QStringLiteral("stylesheet"),
};
// An option that takes no value must be listed here and not above, or the parser would swallow the
// argument after it as its value.
const QStringList QtFlagOptions = {QStringLiteral("reverse")};

// Any parser used here must go through this function before it parses, since an option not
// registered makes the parse fail.
void describe(QCommandLineParser &parser) {
    // Qt's options are customarily written with one dash: with this mode "-platform" is the long
    // option platform, where the default would read it as the letters p, l, a and so on.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Moriwa, a desktop headline ticker: a thin bar that scrolls the headlines "
                       "of a news portal."));
    // Not addHelpOption(): its --help-all would list Qt's options, most of which a ticker
    // does not take.
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("?")},
                      QStringLiteral("Display this help and exit.")});
    parser.addOption({{QStringLiteral("v"), QStringLiteral("version")},
                      QStringLiteral("Print the version and exit.")});
    parser.addOption({PathsOption, QStringLiteral("Print the folder where the program keeps its "
                                                  "files, then the path of every file it reads "
                                                  "or writes, and exit.")});
    parser.addOption({ListOption, QStringLiteral("Fetch each URL given (with none, the configured "
                                                 "sources), print one line per headline: "
                                                 "category, title and URL, separated by tabs, "
                                                 "and exit. Headlines a rule hides are left "
                                                 "out.")});
    parser.addOption({AllOption, QStringLiteral("With --list: every headline, with a fourth field "
                                                "naming what a rule does with it (hide, "
                                                "highlight, notify) where one finds it.")});
    // No value name is given, so the option is a mere switch: SERVER and USER arrive as positional
    // arguments, which account() counts. The same holds for --remove-account and for the ACTION
    // and WORDS of --add-rule.
    parser.addOption({AddAccountOption,
                      QStringLiteral("Add the Tiny Tiny RSS account USER on SERVER (https unless "
                                     "SERVER starts with http://): the password is read from "
                                     "standard input, the login is tried, and the password is "
                                     "kept in the desktop's secret store.")});
    parser.addOption(
        {RemoveAccountOption, QStringLiteral("Remove the account USER on SERVER and its stored "
                                             "password.")});
    parser.addOption({AddRuleOption,
                      QStringLiteral("Add a headline rule: ACTION (hide, highlight or notify) for "
                                     "headlines whose title holds every one of WORDS, case and "
                                     "width aside. The first rule that finds a headline "
                                     "decides.")});
    parser.addOption({RegexOption, QStringLiteral("With --add-rule: WORDS is a regular "
                                                  "expression.")});
    parser.addOption({InSummaryOption, QStringLiteral("With --add-rule: look in the summary "
                                                      "too.")});
    parser.addOption({SourceOption,
                      QStringLiteral("With --add-rule: look only in this source, category or "
                                     "account (repeatable)."),
                      QStringLiteral("NAME")});
    parser.addOption({ColourOption,
                      QStringLiteral("With --add-rule: the highlight's colour (default #FF0000)."),
                      QStringLiteral("#RRGGBB")});
    parser.addOption({BoldOption, QStringLiteral("With --add-rule: the highlight is bold.")});
    parser.addOption({RulesOption, QStringLiteral("Print the headline rules, one a line, "
                                                  "numbered.")});
    // Unlike --add-rule this one carries its own value, so in "--remove-rule 3" the 3 is no
    // positional argument and rules() can refuse any word left over.
    parser.addOption({RemoveRuleOption, QStringLiteral("Remove the headline rule numbered N."),
                      QStringLiteral("N")});
    parser.addPositionalArgument(QStringLiteral("URL"),
                                 QStringLiteral("With --list: a feed or portal page to fetch. With "
                                                "--add-rule: ACTION and WORDS."),
                                 QStringLiteral("[URL...]"));
    for (const QString &name : QtValueOptions) {
        // The value name makes the parser take the next argument along. Without it, "-platform
        // offscreen" would leave "offscreen" as a positional argument, and the start would be
        // refused instead of opening the bar.
        QCommandLineOption option(name, QString(), QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const QString &name : QtFlagOptions) {
        QCommandLineOption option(name);
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// Every file the program reads or writes of its own accord, one a line: the first four as they
// always were, for scripts that read them.
QString paths() {
    // The suffix that marks the kept-aside copy of the sources, accounts, account marks and rules
    // files; the settings file's copy gets its path from SettingsFile::backupPath instead.
    const QString kept = QStringLiteral(".unread");
    // Scripts may rely on the order, so new entries belong after the first four. The read lists'
    // entry is a pattern, printed with "<category>" as it stands. The lock's entry needs the
    // application object, because applicationFilePath() does.
    const QList<std::pair<QString, QString>> files = {
        {u"folder"_s, ProgramFolder::path()},
        {u"settings"_s, ProgramFolder::settingsPath()},
        {u"sources"_s, ProgramFolder::sourcesPath()},
        {u"read lists"_s, ProgramFolder::filePath(QStringLiteral("<category>.dat"))},
        {u"accounts"_s, AccountsFile::path()},
        {u"account marks"_s, PendingMarks::path()},
        {u"rules"_s, RulesFile::path()},
        {u"settings kept aside"_s, SettingsFile::backupPath(ProgramFolder::settingsPath())},
        {u"sources kept aside"_s, ProgramFolder::sourcesPath() + kept},
        {u"accounts kept aside"_s, AccountsFile::path() + kept},
        {u"account marks kept aside"_s, PendingMarks::path() + kept},
        {u"rules kept aside"_s, RulesFile::path() + kept},
        {u"autostart entry"_s, Autostart::entryPath()},
        {u"lock"_s, SingleInstance::lockPathFor(QCoreApplication::applicationFilePath())},
    };
    QString text;
    for (const auto &[what, path] : files)
        text += what + u": "_s + path + u'\n';
    return text;
}

// The name the user typed, without its folder: "/opt/bin/moriwa" gives "moriwa". The fixed name
// steps in when there are no arguments or the first one has no file name part.
QString programName(const QStringList &arguments) {
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments[0]).fileName();
    return name.isEmpty() ? QStringLiteral("moriwa") : name;
}

// The two-argument arg() fills both places in one pass, so a "%1" that the user typed and that is
// quoted in the reason is printed unchanged and not replaced by the program's name.
Answer refusal(const QStringList &arguments, const QString &reason) {
    const QString name = programName(arguments);
    return {2, QString(),
            QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(name, reason)};
}

// True when nothing but Qt's own options, or nothing at all, was given. Options that only modify
// others, such as --all or --bold, count as asking too: alone they must reach answerFor and be
// refused there, not start the bar. A new option has to be added here, or giving it alone would
// start the bar.
bool asksNothing(const QCommandLineParser &parser) {
    return !parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version")) &&
           !parser.isSet(PathsOption) && !parser.isSet(ListOption) &&
           !parser.isSet(AddAccountOption) && !parser.isSet(RemoveAccountOption) &&
           !parser.isSet(AllOption) && !parser.isSet(AddRuleOption) && !parser.isSet(RulesOption) &&
           !parser.isSet(RemoveRuleOption) &&
           std::none_of(RuleDetailOptions.cbegin(), RuleDetailOptions.cend(),
                        [&parser](const QString &name) { return parser.isSet(name); }) &&
           parser.positionalArguments().isEmpty();
}

bool asksForRules(const QCommandLineParser &parser) {
    return parser.isSet(AddRuleOption) || parser.isSet(RulesOption) ||
           parser.isSet(RemoveRuleOption);
}

// --add-rule, --rules, --remove-rule: one of them, with what it takes.
Answer rules(const QCommandLineParser &parser, const QStringList &arguments,
             const QString &portalUrl) {
    // The caller has made sure that at least one is set, so more than 1 means a mixture: "--rules
    // --remove-rule 2" gives 0 + 1 + 1 = 2 and is refused.
    const int asked = int(parser.isSet(AddRuleOption)) + int(parser.isSet(RulesOption)) +
                      int(parser.isSet(RemoveRuleOption));
    if (asked > 1 || parser.isSet(ListOption) || parser.isSet(AddAccountOption) ||
        parser.isSet(RemoveAccountOption))
        return refusal(arguments, u"--add-rule, --rules and --remove-rule go alone"_s);
    const QStringList values = parser.positionalArguments();
    if (!parser.isSet(AddRuleOption)) {
        // --rules and --remove-rule take neither details nor words; refusing them tells the user
        // that they would have had no effect.
        for (const QString &name : RuleDetailOptions) {
            if (parser.isSet(name))
                return refusal(arguments, u"--%1 goes with --add-rule"_s.arg(name));
        }
        if (!values.isEmpty())
            return refusal(arguments, u"unexpected argument '%1'"_s.arg(values.constFirst()));
    }
    RuleCommand::Done done;
    if (parser.isSet(RulesOption)) {
        done = RuleCommand::list();
    } else if (parser.isSet(RemoveRuleOption)) {
        done = RuleCommand::remove(parser.value(RemoveRuleOption));
    } else {
        // Exactly two, so unquoted words are caught: "hide foo bar" makes three values, while
        // "hide 'foo bar'" makes two.
        if (values.size() != 2)
            return refusal(arguments,
                           u"--add-rule takes ACTION and WORDS (quote words with blanks)"_s);
        // value() returns only the last of several, so a second --colour would silently displace
        // the first. --source may repeat because it is read with values().
        if (parser.values(ColourOption).size() > 1)
            return refusal(arguments, u"--colour goes once"_s);
        SystemProxy::follow(); // a source named by a feed's title is looked up by a fetch
        // The category names are handed over as a function, so that they are looked up only if
        // add() calls it. It holds portalUrl by reference and must not be kept beyond this call.
        done = RuleCommand::add({values[0], values[1], parser.isSet(RegexOption),
                                 parser.isSet(InSummaryOption), parser.values(SourceOption),
                                 parser.value(ColourOption), parser.isSet(BoldOption)},
                                [&portalUrl] { return ListCommand::categoryNames(portalUrl); });
    }
    return {done.status, done.out, done.err};
}

Answer list(const QStringList &urls, const QString &portalUrl, bool all) {
    // Like the bar, the listing reaches the network through the proxy the system names.
    SystemProxy::follow();
    const ListCommand::Printed printed = ListCommand::run(urls, portalUrl, all);
    return {printed.status, printed.out, printed.err};
}

std::optional<Answer> account(const QCommandLineParser &parser, const QStringList &arguments) {
    const bool adding = parser.isSet(AddAccountOption);
    // Called only when at least one of the two options is set, so equal answers mean that both
    // are.
    if (adding == parser.isSet(RemoveAccountOption))
        return refusal(arguments, QStringLiteral("--add-account and --remove-account go alone"));
    const QStringList values = parser.positionalArguments();
    if (values.size() != 2)
        return refusal(arguments, QStringLiteral("%1 takes SERVER and USER")
                                      .arg(adding ? u"--add-account"_s : u"--remove-account"_s));
    KeychainSecretStore store;
    // Only the chosen branch is evaluated: standard input is read when adding, never when
    // removing, and not before the number of arguments has been checked.
    const AccountCommand::Done done =
        adding ? AccountCommand::add(values[0], values[1],
                                     AccountCommand::passwordFromStandardInput(), store)
               : AccountCommand::remove(values[0], values[1], store);
    return Answer{done.status, done.out, done.err};
}

} // namespace

// The tests run from the most specific request down, and each return narrows what the later ones
// can meet. --help and --version switch off the command branches, so "--list --help" prints the
// help and fetches nothing.
std::optional<Answer> answerFor(const QStringList &arguments, const QString &portalUrl) {
    QCommandLineParser parser;
    describe(parser);
    // parse() only reports failure, where process() would print and exit by itself; this way the
    // caller gets every refusal as an Answer.
    if (!parser.parse(arguments))
        return refusal(arguments, parser.errorText());
    if (asksNothing(parser))
        return std::nullopt;
    const bool helpOrVersion =
        parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("version"));
    // Must come before the loop below, which would otherwise refuse the details of a proper
    // --add-rule.
    if (asksForRules(parser) && !helpOrVersion)
        return rules(parser, arguments, portalUrl);
    for (const QString &name : RuleDetailOptions) {
        if (parser.isSet(name) && !helpOrVersion)
            return refusal(arguments, u"--%1 goes with --add-rule"_s.arg(name));
    }
    if (parser.isSet(AllOption) && !parser.isSet(ListOption) && !helpOrVersion)
        return refusal(arguments, u"--all goes with --list"_s);
    // Has to precede the test for positional arguments further down, since here they are the URLs
    // to fetch.
    if (parser.isSet(ListOption) && !helpOrVersion)
        return list(parser.positionalArguments(), portalUrl, parser.isSet(AllOption));
    if ((parser.isSet(AddAccountOption) || parser.isSet(RemoveAccountOption)) &&
        !parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version")))
        return account(parser, arguments);
    // Neither help, version nor paths takes a word, so one beside them is refused, as is a bare
    // word without options.
    if (!parser.positionalArguments().isEmpty())
        return refusal(arguments, QStringLiteral("unexpected argument '%1'")
                                      .arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(QStringLiteral("help")))
        return Answer{0, parser.helpText(), QString()};
    if (parser.isSet(QStringLiteral("version")))
        return Answer{0, ProgramVersion::line() + u'\n', QString()};
    // Only --paths can be left here: asksNothing() has ruled out an empty request, and every other
    // option has returned above.
    return Answer{0, paths(), QString()};
}

std::optional<int> run(int argc, char *argv[], const QString &portalUrl) {
    // Copied before the application object exists, since its constructor may remove arguments it
    // recognises from argc and argv.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A first look without an application object: a plain start must not make one twice.
    {
        QCommandLineParser parser;
        describe(parser);
        // A failed parse goes on as well, so that answerFor can turn the error into a refusal with
        // status 2.
        if (parser.parse(arguments) && asksNothing(parser))
            return std::nullopt;
    }
    // The help text and the program's folder need one; no display is opened for it.
    const QCoreApplication application(argc, argv);
    const auto answer = answerFor(arguments, portalUrl);
    if (!answer)
        return std::nullopt;
    // Converted to the locale's encoding, as the arguments were on their way in. The temporary
    // byte array lives until the call ends, so its pointer stays valid for fputs.
    std::fputs(answer->out.toLocal8Bit().constData(), stdout);
    std::fputs(answer->err.toLocal8Bit().constData(), stderr);
    return answer->status;
}

} // namespace CommandLine
