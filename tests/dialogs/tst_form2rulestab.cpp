/*
 * Drives the settings dialog's rules tab through its controls and compares the list the pane
 * holds, the texts its rows show and what reaches the host. init() builds a temporary folder, a
 * recording host with three rules and the dialog, then gives the pane an editor that answers at
 * once; cleanup() takes them down in reverse. act() turns short strings into clicks, so data rows
 * can script a series of edits. Counting runs from the event loop, so a test has to process events
 * before it reads counts. The last two tests drive RuleDialog by itself.
 */
#include "desktop/pickers.h"
#include "dialogs/colourswatch.h"
#include "dialogs/form2.h"
#include "dialogs/ruledialog.h"
#include "dialogs/rulespane.h"
#include "dialogs/settingsdialoghost.h"
#include "dialogs/sourcespane.h"
#include "dialogs/statusline.h"
#include "support/form2probe.h"
#include "support/ruledialogprobe.h"
#include "support/rulespaneprobe.h"
#include "support/temporaryprogramfolder.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;

using Rules = QList<Rule>;
// Lets a whole rule list be a test column: editing_data() stores it and QFETCH takes it out again
// by its meta-type.
Q_DECLARE_METATYPE(Rules)

namespace {

// Whatever is not passed keeps Rule's defaults. An empty source list means every source, which the
// rows show as すべて.
Rule rule(Rule::Action action, const QString &words, QStringList sources = {}) {
    Rule r;
    r.action = action;
    r.words = words;
    r.sources = std::move(sources);
    return r;
}

const Rule Ads = rule(Rule::Action::Hide, u"広告"_s);
const Rule Quake = rule(Rule::Action::Notify, u"地震"_s);
const Rule Tokyo = rule(Rule::Action::Highlight, u"東京"_s);
// Differs from the other three in words and sources, so its place in a list is unmistakable. The
// full-width letters also let the count test show that it finds "abc".
const Rule Edited = rule(Rule::Action::Highlight, u"ＡＢＣ"_s, {u"国内"_s});

// Plays the window behind the dialog. Tests change its public fields between openings to alter
// what the dialog reads, and read them back to see what was handed over.
class RecordingHost : public SettingsDialogHost {
public:
    AppliedValues appliedValues() const override { return applied; }
    bool applyEdits(const AppliedValues &edits, Confirm, QString *error) override {
        // Stored and counted before failure is looked at, so a refused apply still shows which
        // values the dialog sent.
        applied = edits;
        ++applies;
        if (!failure.isEmpty())
            *error = failure;
        return failure.isEmpty();
    }
    QList<HeadlineSample> currentHeadlines() const override {
        // Counted in a const method, hence the mutable field. The number tells how many counts
        // were started, whatever their results.
        ++headlineAsks;
        return headlines;
    }
    QStringList ruleSourceNames() const override { return {u"国内"_s, u"海外"_s}; }
    bool notificationsAvailable() const override { return notifications; }

    AppliedValues applied;
    QList<HeadlineSample> headlines;
    bool notifications = true;
    QString failure;
    int applies = 0;
    mutable int headlineAsks = 0;
};

// The category is the name a rule's source list is matched with, so use the strings of
// ruleSourceNames() here, or a rule limited to a source finds nothing.
HeadlineSample sample(const QString &category, const QStringList &titles) {
    HeadlineSample s{{category, category, QString()}, {}};
    for (const QString &title : titles)
        s.headlines.append({title, u"http://example.org/"_s + title});
    return s;
}

} // namespace

// The rules tab: the rules edited as the dialog's state, counted against the current headlines
// as they are edited, handed to the window by OK or Apply only; and the dialog of one rule.
class TestForm2RulesTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around each test function and each of its data rows, so no
    // edit carries over to the next row.
    void init();
    void cleanup();
    void theTabIsTheLastAndShowsThePane();
    void editing_data();
    void editing();
    void eachRowSaysWhatTheRuleDoes();
    void theCountsFollowTheEdits();
    void anEditDuringACountStartsItAgain();
    void confirmAndCancel();
    void aFileNotReadWholeIsShownNotEdited();
    void theNotificationsLine();
    void ruleDialogChecksAsTyped_data();
    void ruleDialogChecksAsTyped();
    void ruleDialogEditsEveryPart();

private:
    RulesPane *pane() const { return m_ui->Frame6; }
    RulesPaneProbe controls() const { return RulesPaneProbe(*pane()); }
    void open();
    void act(const QString &action);
    QStringList column(int column) const;

    // Members are destroyed in reverse order, so the dialog goes before the host and the folder it
    // was built on, even if cleanup() did not run.
    std::unique_ptr<TemporaryProgramFolder> m_folder;
    RecordingHost m_host;
    std::unique_ptr<Form2> m_dialog;
    std::unique_ptr<Form2Probe> m_ui;
    std::optional<Rule> m_answer; // what the edit dialog gives back; nullopt: cancelled
    QList<Rule> m_asked;          // the rules it was opened with
};

void TestForm2RulesTab::init() {
    m_folder = std::make_unique<TemporaryProgramFolder>();
    // A fresh host also clears the counters, the failure text and the notifications flag that an
    // earlier test set.
    m_host = RecordingHost();
    m_host.applied.rules = {Ads, Quake, Tokyo};
    m_answer = Edited;
    m_asked.clear();
    m_dialog = std::make_unique<Form2>(m_host);
    m_ui = std::make_unique<Form2Probe>(*m_dialog);
    // Takes the place of the modal dialog for both Add and Edit. It reads m_answer when called, so
    // "cancel" can still change the answer after this point.
    pane()->setEditor([this](const Rule &r, const QStringList &names) {
        m_asked.append(r);
        // On failure QCOMPARE executes a plain return, which does not fit a lambda that returns a
        // value. The inner void lambda takes that return; the failure is recorded and the answer
        // is still given.
        [&] { QCOMPARE(names, (QStringList{u"国内"_s, u"海外"_s})); }();
        return m_answer;
    });
    open();
}

void TestForm2RulesTab::cleanup() {
    // The probe refers to the dialog's controls, so it goes first.
    m_ui.reset();
    m_dialog.reset();
    m_folder.reset();
}

// Opens the dialog and lets the count that follows come.
void TestForm2RulesTab::open() {
    m_dialog->showWithAppliedValues();
    // One turn is enough for the few headlines most tests use. The test with a long list calls
    // showWithAppliedValues() itself, to look at the count while it runs.
    QCoreApplication::processEvents();
}

// Reads the texts from the list widget and not from pane()->rules(), so a row left stale after an
// edit shows up as a difference.
QStringList TestForm2RulesTab::column(int c) const {
    QStringList texts;
    for (int row = 0; row < controls().List1->topLevelItemCount(); ++row)
        texts << controls().List1->topLevelItem(row)->text(c);
    return texts;
}

void TestForm2RulesTab::theTabIsTheLastAndShowsThePane() {
    QCOMPARE(m_ui->TabStrip1->count(), 5);
    const QStringList captions{u"基本設定"_s, u"色設定"_s, u"ソース"_s, u"その他"_s, u"ルール"_s};
    for (int i = 0; i < captions.size(); ++i)
        QCOMPARE(m_ui->TabStrip1->tabText(i), captions[i]);
    QVERIFY(!pane()->isVisible());
    m_dialog->showRulesTab();
    QCOMPARE(m_ui->TabStrip1->currentIndex(), 4);
    QVERIFY(pane()->isVisible());
    // The frames have different pointer types; the casts give the braced list a single element
    // type.
    for (const QWidget *frame :
         {static_cast<QWidget *>(m_ui->Frame1), static_cast<QWidget *>(m_ui->Frame2),
          static_cast<QWidget *>(m_ui->Frame3), static_cast<QWidget *>(m_ui->Frame4),
          static_cast<QWidget *>(m_ui->Frame5)})
        QVERIFY(!frame->isVisible());
    // Direct children only, because geometry() is relative to the parent and a deeper widget's
    // would be in other coordinates. Hidden controls, such as the notifications line, are passed
    // over.
    for (const QWidget *control : pane()->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
        if (control->isVisible())
            QVERIFY2(pane()->rect().contains(control->geometry()),
                     qPrintable(control->metaObject()->className()));
    }
    QVERIFY(pane()->geometry().bottom() < m_ui->Command1->geometry().top());
    // Ends on tab 0, which the check of Frame2 after the loop depends on.
    for (int other : {2, 3, 0}) {
        m_ui->TabStrip1->setCurrentIndex(other);
        QVERIFY(!pane()->isVisible());
    }
    QVERIFY(m_ui->Frame2->isVisible());
}

// Actions: "select:<row>", "add", "edit", "cancel" (the next edit dialog is cancelled),
// "remove", "up", "down", "double:<row>".
void TestForm2RulesTab::act(const QString &action) {
    const QString verb = action.section(u':', 0, 0);
    // "double:1" gives row 1. A verb without a colon gives an empty section and so 0, which those
    // branches do not use. A row must exist: topLevelItem() returns null for -1, so editing()
    // handles "select:-1" before calling act().
    const int row = action.section(u':', 1).toInt();
    const RulesPaneProbe p = controls();
    if (verb == u"select") {
        p.List1->clearSelection();
        p.List1->topLevelItem(row)->setSelected(true);
    } else if (verb == u"add") {
        p.Add->click();
    } else if (verb == u"edit") {
        p.Edit->click();
    } else if (verb == u"cancel") {
        // Holds for each later add or edit until init() sets Edited again.
        m_answer.reset();
    } else if (verb == u"remove") {
        p.Remove->click();
    } else if (verb == u"up") {
        p.Up->click();
    } else if (verb == u"down") {
        p.Down->click();
    } else if (verb == u"double") {
        m_dialog->showRulesTab(); // a list that is seen, laid out
        QCoreApplication::processEvents();
        const QRect place = p.List1->visualItemRect(p.List1->topLevelItem(row));
        // A view takes a double-click on the item its press was on.
        QTest::mousePress(p.List1->viewport(), Qt::LeftButton, {}, place.center());
        QTest::mouseDClick(p.List1->viewport(), Qt::LeftButton, {}, place.center());
    }
}

void TestForm2RulesTab::editing_data() {
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<Rules>("expected");

    QTest::newRow("add after the selected")
        << QStringList{u"select:0"_s, u"add"_s} << Rules{Ads, Edited, Quake, Tokyo};
    // Removing Tokyo at row 2 leaves Ads and Quake with a row selected, so the selection is
    // cleared before the add; Edited then goes to the end.
    QTest::newRow("add without selection goes last")
        << QStringList{u"select:2"_s, u"remove"_s, u"select:-1"_s, u"add"_s}
        << Rules{Ads, Quake, Edited};
    QTest::newRow("a cancelled add adds nothing")
        << QStringList{u"cancel"_s, u"add"_s} << Rules{Ads, Quake, Tokyo};
    QTest::newRow("edit the selected")
        << QStringList{u"select:1"_s, u"edit"_s} << Rules{Ads, Edited, Tokyo};
    QTest::newRow("a double-click edits")
        << QStringList{u"double:1"_s} << Rules{Ads, Edited, Tokyo};
    QTest::newRow("a cancelled edit keeps the rule")
        << QStringList{u"select:1"_s, u"cancel"_s, u"edit"_s} << Rules{Ads, Quake, Tokyo};
    // Removing Ads at row 0 selects Quake, which moved up to row 0. The second remove takes Quake,
    // and Tokyo is left.
    QTest::newRow("remove the selected, the next is selected")
        << QStringList{u"select:0"_s, u"remove"_s, u"remove"_s} << Rules{Tokyo};
    // Tokyo goes from row 2 to 1 to 0, and the third click changes nothing. This works only if the
    // selection moves along with the rule.
    QTest::newRow("up to the top and no further")
        << QStringList{u"select:2"_s, u"up"_s, u"up"_s, u"up"_s} << Rules{Tokyo, Ads, Quake};
    QTest::newRow("down to the bottom and no further")
        << QStringList{u"select:0"_s, u"down"_s, u"down"_s, u"down"_s} << Rules{Quake, Tokyo, Ads};
}

void TestForm2RulesTab::editing() {
    QFETCH(QStringList, actions);
    QFETCH(Rules, expected);
    for (const QString &action : actions) {
        if (action == u"select:-1")
            controls().List1->clearSelection();
        else
            act(action);
    }
    QCOMPARE(pane()->rules(), expected);
    // The rows show the list as it stands.
    QCOMPARE(column(RulesPane::WordsColumn).size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        QCOMPARE(column(RulesPane::WordsColumn)[i], expected[i].words);
    // Edit starts from the rule as it stands.
    if (actions.contains(u"edit"_s) || actions.contains(u"double:1"_s))
        QCOMPARE(m_asked.value(0), Quake);
    QCOMPARE(m_host.applies, 0);
}

void TestForm2RulesTab::eachRowSaysWhatTheRuleDoes() {
    Rule pattern = rule(Rule::Action::Highlight, u"^速報"_s, {u"国内"_s, u"海外"_s});
    pattern.regex = true;
    pattern.inSummary = true;
    pattern.colour = u"#00aa00"_s;
    pattern.bold = true;
    m_host.applied.rules = {Ads, pattern, Quake};
    // init() has already opened the dialog with other rules; opening again makes the pane take
    // these from the host.
    open();
    QCOMPARE(column(RulesPane::ActionColumn), (QStringList{u"非表示"_s, u"強調"_s, u"通知"_s}));
    QCOMPARE(column(RulesPane::WordsColumn), (QStringList{u"広告"_s, u"/^速報/"_s, u"地震"_s}));
    QCOMPARE(column(RulesPane::WhereColumn),
             (QStringList{u"タイトル"_s, u"タイトルと要約"_s, u"タイトル"_s}));
    QCOMPARE(column(RulesPane::SourcesColumn),
             (QStringList{u"すべて"_s, u"国内、海外"_s, u"すべて"_s}));
    // Hiding shows no colour, a rule's own colour is shown in capitals with 太字 for bold, and
    // Quake, which sets none, shows #FF0000.
    QCOMPARE(column(RulesPane::ColourColumn),
             (QStringList{QString(), u"#00AA00 太字"_s, u"#FF0000"_s}));
}

// Each rule counts the headlines it decides: the first rule that finds one, the stronger
// action among rules that find the same ones; a source's rule only that source's.
void TestForm2RulesTab::theCountsFollowTheEdits() {
    m_host.headlines = {
        sample(u"国内"_s, {u"東京で地震"_s, u"ｱﾄﾞ 広告"_s, u"abc 東京"_s, u"天気"_s}),
        sample(u"海外"_s, {u"ABC の地震"_s, u"東京の広告"_s}),
    };
    const Rule tokyoAgain = rule(Rule::Action::Hide, u"東京"_s);
    m_host.applied.rules = {Ads, Quake, Tokyo, tokyoAgain};
    open();
    // 広告 takes both ads; 地震 the two quakes; 東京 is hidden by the rule that finds the same.
    QCOMPARE(pane()->counts(), (QList<qsizetype>{2, 2, 0, 1}));
    QCOMPARE(column(RulesPane::CountColumn), (QStringList{u"2"_s, u"2"_s, u"0"_s, u"1"_s}));
    // Opening has already asked for headlines, so the number is noted here and only the difference
    // is checked.
    const int asks = m_host.headlineAsks;
    act(u"select:0"_s);
    act(u"remove"_s);
    act(u"select:0"_s);
    act(u"add"_s); // ＡＢＣ in 国内 only, width and case aside, after 地震
    // No count shown until it is counted again, once for the burst.
    QCOMPARE(column(RulesPane::CountColumn),
             (QStringList{QString(), QString(), QString(), QString()}));
    QCoreApplication::processEvents();
    QCOMPARE(m_host.headlineAsks, asks + 1);
    // The list is now 地震, ＡＢＣ, 東京 highlighted, 東京 hidden. The first takes both quakes, the second
    // "abc 東京" in 国内, and "東京の広告", free since 広告 was removed, goes to the hiding rule: 2, 1, 0, 1.
    QCOMPARE(pane()->counts(), (QList<qsizetype>{2, 1, 0, 1}));
}

// Tens of thousands of headlines are counted in slices, the dialog answering between them; a
// count an edit overtakes is dropped for one of the new list.
void TestForm2RulesTab::anEditDuringACountStartsItAgain() {
    QStringList titles;
    // Even n from 0 to 32,766 give 16,384 titles with 地震, odd n give 16,383 with 広告. The halves
    // differ by one, so a count of the wrong rule cannot pass for the right one.
    for (int n = 0; n < 32'767; ++n)
        titles << (n % 2 == 0 ? u"%1 東京で地震"_s : u"%1 広告"_s).arg(n);
    m_host.headlines = {sample(u"国内"_s, titles)};
    for (CutHeadline &headline : m_host.headlines[0].headlines)
        headline.summary = u"要約"_s.repeated(50); // read back from its file for each headline
    Rule inSummaries = Ads;
    // Searching the summaries too makes each headline cost more. The test needs a count that
    // outlasts one turn of the event loop; a shorter one fails the second isCounting() check.
    inSummaries.inSummary = true;
    m_host.applied.rules = {inSummaries, Quake};
    // Not open(), which would process events before the pending count could be seen.
    m_dialog->showWithAppliedValues();
    QVERIFY(pane()->isCounting());
    QCoreApplication::processEvents(); // the first slice
    QVERIFY2(pane()->isCounting(), "the whole count ran in one turn of the event loop");
    act(u"select:0"_s);
    act(u"remove"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!pane()->isCounting(), 60'000);
    // One number for the one rule left. Results kept from the overtaken count would give two
    // entries or the number for 広告.
    QCOMPARE(pane()->counts(), QList<qsizetype>{16'384});
    QCOMPARE(column(RulesPane::CountColumn), QStringList{u"16384"_s});
}

void TestForm2RulesTab::confirmAndCancel() {
    act(u"select:0"_s);
    act(u"remove"_s);
    m_ui->Command2->click(); // Cancel
    QCOMPARE(m_host.applies, 0);
    open();
    QCOMPARE(pane()->rules(), (Rules{Ads, Quake, Tokyo}));

    // A list left alone hands over the rules as they are now.
    m_host.applied.rules = {Tokyo};
    m_ui->Command5->click(); // Apply
    QCOMPARE(m_host.applies, 1);
    // The pane was filled with three rules when it opened. Handing those over would undo the
    // change the host made in the meantime.
    QCOMPARE(m_host.applied.rules, (Rules{Tokyo}));

    open();
    act(u"select:0"_s);
    act(u"add"_s);
    m_host.failure = u"/full/moriwa-rules.json: No space left on device"_s;
    m_ui->Command1->click(); // OK
    // The failing call counts as well: one Apply and one OK. The host got Tokyo with Edited after
    // it, and the failure is reported in a single message.
    QCOMPARE(m_host.applies, 2);
    QCOMPARE(m_host.applied.rules, (Rules{Tokyo, Edited}));
    QCOMPARE(m_folder->messages.size(), 1);
    QVERIFY(m_folder->messages[0].text.contains(u"No space left on device"_s));
}

void TestForm2RulesTab::aFileNotReadWholeIsShownNotEdited() {
    m_host.applied.rulesWhole = false;
    m_host.applied.rulesError = u"moriwa-rules.json: not JSON at offset 3"_s;
    open();
    QCOMPARE(pane()->rules(), (Rules{Ads, Quake, Tokyo}));
    // The middle of three rows, where Edit, Remove, Up and Down all have something to act on, so
    // only the unread file can account for their being disabled.
    act(u"select:1"_s);
    const RulesPaneProbe p = controls();
    for (const QPushButton *button : {p.Add, p.Edit, p.Remove, p.Up, p.Down})
        QVERIFY(!button->isEnabled());
    QVERIFY(p.fileStatus->status().contains(u"変更できません"_s));
    QVERIFY(p.fileStatus->status().contains(u"not JSON at offset 3"_s));
    // Mended meanwhile: the next opening edits again.
    m_host.applied.rulesWhole = true;
    m_host.applied.rulesError.clear();
    open();
    act(u"select:1"_s);
    QVERIFY(p.Edit->isEnabled());
    QVERIFY(p.fileStatus->status().isEmpty());
}

void TestForm2RulesTab::theNotificationsLine() {
    // isVisible() is false while the tab is hidden, so without this the first check would pass
    // whatever the line's state. The later open() has to stay on this tab for the line to be seen.
    m_dialog->showRulesTab();
    QVERIFY(!controls().noNotifications->isVisible());
    m_host.notifications = false;
    open();
    QVERIFY(controls().noNotifications->isVisible());
    QVERIFY(controls().noNotifications->text().contains(u"通知は使えません"_s));
}

void TestForm2RulesTab::ruleDialogChecksAsTyped_data() {
    QTest::addColumn<QString>("words");
    QTest::addColumn<bool>("regex");
    QTest::addColumn<bool>("chosenNone");
    QTest::addColumn<bool>("usable");

    QTest::newRow("words") << u"地震 速報"_s << false << false << true;
    // Nothing but spaces, a full-width one among them, counts as no words.
    QTest::newRow("no words") << u"  　 "_s << false << false << false;
    QTest::newRow("a pattern") << u"^(速報|号外)"_s << true << false << true;
    QTest::newRow("brackets are words unless ticked") << u"(["_s << false << false << true;
    QTest::newRow("an invalid pattern") << u"(["_s << true << false << false;
    // This one compiles, unlike "([", but its nested repeats can backtrack exponentially on a long
    // run of "a", so a syntax check alone would let it through.
    QTest::newRow("a catastrophic pattern") << u"(a+)+$"_s << true << false << false;
    QTest::newRow("chosen sources, none chosen") << u"地震"_s << false << true << false;
}

void TestForm2RulesTab::ruleDialogChecksAsTyped() {
    QFETCH(QString, words);
    QFETCH(bool, regex);
    QFETCH(bool, chosenNone);
    QFETCH(bool, usable);
    RuleDialog dialog(Rule(), {u"国内"_s});
    const RuleDialogProbe p(dialog);
    QVERIFY(!p.buttons->button(QDialogButtonBox::Ok)->isEnabled()); // nothing typed yet
    // Ticked before the typing, so half-typed patterns are checked too. On the way to "^(速報|号外)"
    // the text "^(" is invalid, and that refusal has to clear once the bracket is closed.
    p.regex->setChecked(regex);
    for (const QChar c : words) // typed one character at a time, each one checked
        p.words->insert(QString(c));
    if (chosenNone)
        p.chosenSources->setChecked(true);
    QCOMPARE(dialog.refusal().isEmpty(), usable);
    QCOMPARE(p.buttons->button(QDialogButtonBox::Ok)->isEnabled(), usable);
    QCOMPARE(p.validity->status().isEmpty(), usable);
    if (!usable)
        QVERIFY(p.validity->status().startsWith(u"使えません: "_s));
    // OK does not take a rule that cannot be used.
    p.buttons->button(QDialogButtonBox::Ok)->click();
    // A click on a disabled button does nothing, so the result stays at its initial 0, which is
    // QDialog::Rejected.
    QCOMPARE(dialog.result() == QDialog::Accepted, usable);
}

void TestForm2RulesTab::ruleDialogEditsEveryPart() {
    Rule old = rule(Rule::Action::Highlight, u"x"_s, {u"消えたソース"_s});
    RuleDialog dialog(old, {u"国内"_s, u"海外"_s});
    const RuleDialogProbe p(dialog);
    // A source the rule names that the host does not know stays offered, and chosen.
    QCOMPARE(p.sources->count(), 3);
    QCOMPARE(p.sources->item(2)->text(), u"消えたソース"_s);
    // Nothing has been edited yet: opening a rule and reading it back must not change it.
    QCOMPARE(dialog.rule(), old);

    p.words->setText(u"円安"_s);
    p.regex->setChecked(true);
    p.where->setCurrentIndex(1);
    p.sources->item(0)->setCheckState(Qt::Checked);
    p.sources->item(2)->setCheckState(Qt::Unchecked);
    p.action->setCurrentIndex(2);
    // Set before the click, which would otherwise have no prepared answer. The three bytes come
    // back in the rule as "#123456".
    Pickers::setColorAnswer([] { return std::optional<QColor>(QColor(0x12, 0x34, 0x56)); });
    p.pickColour->click();
    p.bold->setChecked(true);
    Rule expected = rule(Rule::Action::Notify, u"円安"_s, {u"国内"_s});
    expected.regex = true;
    expected.inSummary = true;
    expected.colour = u"#123456"_s;
    expected.bold = true;
    QCOMPARE(dialog.rule(), expected);

    // Hiding draws nothing: its colour and weight cannot be edited, and are kept.
    p.action->setCurrentIndex(0);
    QVERIFY(!p.pickColour->isEnabled() && !p.bold->isEnabled() && !p.colour->isEnabled());
    // The colour stays in the rule while its controls are disabled, so trying Hide and going back
    // to another action loses nothing.
    QCOMPARE(dialog.rule().colour, u"#123456"_s);
    p.allSources->setChecked(true);
    // 国内 was ticked above, yet the rule's list is now empty, the form that stands for every
    // source.
    QVERIFY(dialog.rule().sources.isEmpty());
    QVERIFY(!p.sources->isEnabled());
}

// Makes main() with a QApplication, which the widgets need. The Q_OBJECT class is defined in this
// .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestForm2RulesTab)
#include "tst_form2rulestab.moc"
