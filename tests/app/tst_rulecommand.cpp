/*
 * Runs the rule commands add, list and remove against real files in a temporary program folder and
 * checks their status, their output and what is left on disk. init gives each test its own folder
 * with two sources and one account, and a rule can name any of these without a fetch. The callback
 * handed to add stands for that fetch: it fails the test, returns a fixed list or counts its
 * calls, depending on what the test expects.
 */
#include "accounts/accountsfile.h"
#include "app/rulecommand.h"
#include "feeds/sourceslist.h"
#include "platform/programfolder.h"
#include "rules/rulesfile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets a Typed travel through a test data column: refused_data stores one in each row and QFETCH
// takes it out again.
Q_DECLARE_METATYPE(RuleCommand::Typed)

namespace {

QByteArray fileBytes(const QString &path) {
    QFile file(path);
    // The marker keeps a missing file apart from an empty one when bytes are compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

RuleCommand::Typed typed(const QString &action, const QString &words) {
    RuleCommand::Typed rule;
    rule.action = action;
    rule.words = words;
    return rule;
}

// A fetch that must not be needed.
QStringList noFetch() {
    // QFAIL would not compile here, since it returns without a value. qFail only records the
    // failure, so the caller goes on with an empty list.
    QTest::qFail("a fetch was asked for", __FILE__, __LINE__);
    return {};
}

} // namespace

// --add-rule, --rules, --remove-rule: what is refused with its reason and leaves the file as it
// was, how a source is named, the numbers the listing gives and the removal takes.
class TestRuleCommand : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup() { ProgramFolder::setPath({}); }
    void refused_data();
    void refused();
    void addsListsAndRemoves();
    void namesSourcesAsTheRoundDoes();
    void aFileNotReadWholeIsNotChanged();

private:
    // Must live as long as the test uses the folder, because QTemporaryDir deletes its directory
    // when destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestRuleCommand::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    ProgramFolder::setPath(m_dir->path());
    QString error;
    // One source has a name and the other only an address, so that both ways of naming a source
    // can be tried.
    QVERIFY(SourcesList::save(
        {{u"地域"_s, u"https://news.example/rss"_s}, {QString(), u"https://tech.example/atom"_s}},
        &error));
    QVERIFY(
        AccountsFile::save({{u"ttrss"_s, u"https://rss.example/tt-rss"_s, u"alice"_s}}, &error));
}

void TestRuleCommand::refused_data() {
    QTest::addColumn<RuleCommand::Typed>("rule");
    QTest::addColumn<QString>("reason");

    QTest::newRow("an unknown action") << typed(u"mute"_s, u"a"_s) << u"unknown action"_s;
    RuleCommand::Typed invalid = typed(u"hide"_s, u"[a"_s);
    // Without this flag "[a" would be taken as plain words, in which an open bracket is no
    // mistake.
    invalid.regex = true;
    QTest::newRow("an invalid pattern") << invalid << u"not a valid regular expression"_s;
    // This pattern compiles, so it has to be refused for its nested repeats: a run of x without a
    // y can be split between them in very many ways.
    RuleCommand::Typed catastrophic = typed(u"hide"_s, u"(x+x+)+y"_s);
    catastrophic.regex = true;
    QTest::newRow("a catastrophic pattern") << catastrophic << u"repeats within itself"_s;
    RuleCommand::Typed unknown = typed(u"hide"_s, u"a"_s);
    unknown.sources = {u"どこか"_s};
    QTest::newRow("an unknown source") << unknown << u"unknown source \"どこか\""_s;
    RuleCommand::Typed colour = typed(u"highlight"_s, u"a"_s);
    // Five hex digits, where #RRGGBB has six.
    colour.colour = u"#12345"_s;
    QTest::newRow("a colour cut short") << colour << u"not a colour"_s;
    RuleCommand::Typed hiddenBold = typed(u"hide"_s, u"a"_s);
    hiddenBold.bold = true;
    QTest::newRow("a hidden headline drawn bold") << hiddenBold << u"is not drawn"_s;
}

void TestRuleCommand::refused() {
    QFETCH(RuleCommand::Typed, rule);
    QFETCH(QString, reason);
    // The fetch may be asked for here: the unknown source is looked for among fetched names too,
    // and 地域 does not match it.
    const RuleCommand::Done done = RuleCommand::add(rule, [] { return QStringList{u"地域"_s}; });
    QCOMPARE(done.status, 1);
    QVERIFY(done.out.isEmpty());
    // The single line feed holds the refusal to one line.
    QVERIFY2(done.err.startsWith(u"moriwa: "_s) && done.err.contains(reason) &&
                 done.err.count(u'\n') == 1,
             qPrintable(done.err));
    QVERIFY(!QFile::exists(RulesFile::path()));
}

void TestRuleCommand::addsListsAndRemoves() {
    RuleCommand::Typed notify = typed(u"notify"_s, u"地震"_s);
    notify.colour = u"#ff8800"_s;
    notify.bold = true;
    // The order of adding gives the numbers: hide becomes 1 and notify 2.
    for (const RuleCommand::Typed &rule : {typed(u"hide"_s, u"広告"_s), notify}) {
        const RuleCommand::Done done = RuleCommand::add(rule, noFetch);
        QVERIFY2(done.status == 0, qPrintable(done.err));
    }
    RuleCommand::Done listed = RuleCommand::list();
    // The fields are separated by tabs. A rule without colour or bold still ends in a tab with an
    // empty last field, and the colour comes back in capitals.
    QCOMPARE(listed.out, u"1\thide\t広告\twords\ttitle\tall sources\t\n"
                         u"2\tnotify\t地震\twords\ttitle\tall sources\t#FF8800 bold\n"_s);
    const RuleCommand::Done removed = RuleCommand::remove(u"1"_s);
    QCOMPARE(removed.status, 0);
    QVERIFY(removed.out.startsWith(u"removed\thide\t広告"_s));
    // The numbers close up after a removal, so the notify rule that was 2 is now 1.
    QVERIFY(RuleCommand::list().out.startsWith(u"1\tnotify\t地震"_s));
    // One rule is left, so 0 and 2 lie just outside the valid range on either side, and x is no
    // number at all.
    for (const QString &number : {u"0"_s, u"2"_s, u"x"_s}) {
        const QByteArray before = fileBytes(RulesFile::path());
        const RuleCommand::Done wrong = RuleCommand::remove(number);
        QVERIFY2(wrong.status == 1 && wrong.err.contains(u"numbered 1 to 1"_s),
                 qPrintable(wrong.err));
        QCOMPARE(fileBytes(RulesFile::path()), before);
    }
    QCOMPARE(RuleCommand::remove(u"1"_s).status, 0);
    // Removing the last rule deletes the file instead of leaving an empty list in it.
    QVERIFY(!QFile::exists(RulesFile::path()));
    QVERIFY(RuleCommand::remove(u"1"_s).err.contains(u"there are no rules"_s));
}

// A source by its name or address, whatever its width; an account by its name, kept as its
// server's address, which its feeds carry; a feed's own title only through a fetch.
void TestRuleCommand::namesSourcesAsTheRoundDoes() {
    RuleCommand::Typed rule = typed(u"hide"_s, u"a"_s);
    rule.sources = {u"地域"_s, u"HTTPS://TECH.EXAMPLE/ATOM"_s, u"alice@rss.example"_s};
    RuleCommand::Done done = RuleCommand::add(rule, noFetch);
    QVERIFY2(done.status == 0, qPrintable(done.err));
    // A note on err does not mean failure: the status is 0 and the rule is kept.
    QVERIFY2(done.err.contains(u"alice@rss.example is kept as https://rss.example/tt-rss"_s),
             qPrintable(done.err));
    QCOMPARE(
        RulesFile::load().rules.constLast().sources,
        (QStringList{u"地域"_s, u"https://tech.example/atom"_s, u"https://rss.example/tt-rss"_s}));
    // Full-width letters, and a title that the sources file lacks. It is found only in the fetched
    // list, and the rule keeps the spelling given there.
    rule.sources = {u"Ｔｅｃｈ Ｗｅｅｋｌｙ"_s};
    int fetches = 0;
    done = RuleCommand::add(rule, [&fetches] {
        ++fetches;
        return QStringList{u"地域"_s, u"Tech Weekly"_s};
    });
    QVERIFY2(done.status == 0, qPrintable(done.err));
    QCOMPARE(fetches, 1);
    QCOMPARE(RulesFile::load().rules.constLast().sources, QStringList{u"Tech Weekly"_s});
}

void TestRuleCommand::aFileNotReadWholeIsNotChanged() {
    QFile file(RulesFile::path());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"rules": [)");
    // Closing writes out the buffered bytes, so the commands below meet the cut-off JSON and not
    // an empty file.
    file.close();
    const RuleCommand::Done added = RuleCommand::add(typed(u"hide"_s, u"a"_s), noFetch);
    QCOMPARE(added.status, 1);
    QVERIFY2(added.err.contains(u"until the file is mended or deleted"_s), qPrintable(added.err));
    // Removing and listing fail as well, so a half-read list is neither shown as if complete nor
    // written back.
    QCOMPARE(RuleCommand::remove(u"1"_s).status, 1);
    QCOMPARE(RuleCommand::list().status, 1);
    QCOMPARE(fileBytes(RulesFile::path()), QByteArray(R"({"rules": [)"));
}

// No window is opened here, so the application object without a GUI is enough.
QTEST_GUILESS_MAIN(TestRuleCommand)
#include "tst_rulecommand.moc"
