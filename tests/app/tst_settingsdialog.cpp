/*
 * Works the settings dialog and the about box through a real Form1 and checks the window's layout,
 * the ticker and the files written. Each test gets a form and a temporary program folder from
 * init, then goes in through the menu or the handlers and reads private parts through the probes.
 * The form's address is a loopback port where the load is expected to fail, so no test needs a
 * page. The font picker, the clock and the rule editor are replaced by functions, which have to be
 * set before the step that asks them.
 */
#include "app/contextmenu.h"
#include "app/form1.h"
#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include "desktop/pickers.h"
#include "desktop/twips.h"
#include "dialogs/form2.h"
#include "dialogs/form3.h"
#include "dialogs/rulespane.h"
#include "headlines/headlinetree.h"
#include "net/pageloader.h"
#include "platform/intervaltimer.h"
#include "rules/rulesfile.h"
#include "support/filesizelimit.h"
#include "support/form1probe.h"
#include "support/form2probe.h"
#include "support/rulespaneprobe.h"
#include "support/temporaryprogramfolder.h"
#include "text/textcodec.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <memory>

namespace {

// The heights a window takes, in the order it takes them.
class ResizeLog : public QObject {
public:
    // Logging starts here, so resizes before construction are not in the list.
    explicit ResizeLog(QWidget &window) { window.installEventFilter(this); }
    QList<int> heights;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize)
            heights << static_cast<QResizeEvent *>(event)->size().height();
        // Returning false passes the event on, so the window still lays itself out as it would
        // unwatched.
        return false;
    }
};

} // namespace

// The settings dialog and the about box on the real bar window.
class TestSettingsDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void okKeepsTheListState_data();
    void okKeepsTheListState();
    void relayoutPassesThroughTheOtherHeight_data();
    void relayoutPassesThroughTheOtherHeight();
    void largerFontGrowsTheBar();
    void boldFontIsSavedAndAppliedAtTheNextStart();
    void confirmingNothingChangesNothing_data();
    void confirmingNothingChangesNothing();
    void okAfterAFailedLoadRestartsTheTicker();
    void applyRestartsTheHeadlineOkDoesNot();
    void oneAboutBox();
    void rulesGoToTheirFileWhenEdited();
    void rulesTheFileCannotTakeStayInForce();
    void theRulesTabCountsTheTreesHeadlines();

private:
    // Made anew at each call, because a probe refers to the form it was built from and some tests
    // replace or delete m_form.
    Form1Probe probe() const { return Form1Probe(*m_form); }
    Form2 &openDialog();
    RulesPane &rulesPane();

    // Declared before m_form and therefore destroyed after it, the same order that cleanup
    // follows.
    std::unique_ptr<TemporaryProgramFolder> m_folder;
    std::unique_ptr<Form1> m_form;
};

void TestSettingsDialog::init() {
    // The folder comes first, so that the form's Load already finds its files there.
    m_folder = std::make_unique<TemporaryProgramFolder>();
    m_form = std::make_unique<Form1>(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(m_form->Load());
    m_form->show();
}

void TestSettingsDialog::cleanup() {
    // The form goes first, so whatever it still does on its way out happens while the temporary
    // folder exists.
    m_form.reset();
    m_folder.reset(); // and every stand-in with it
}

// Opens the dialog as a user does, by the menu entry. The returned reference is used across later
// openings too, so the tests count on the form keeping one Form2.
Form2 &TestSettingsDialog::openDialog() {
    probe().menu.mnConfig->trigger();
    return *m_form->settingsDialog();
}

void TestSettingsDialog::okKeepsTheListState_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("list open") << true;
    QTest::newRow("list closed") << false;
}

void TestSettingsDialog::okKeepsTheListState() {
    QFETCH(bool, open);
    Form1 &f = *m_form;
    Form1Probe p(f);
    if (open)
        f.Command1_MouseDown(Qt::LeftButton);
    p.listPane->resize(p.listPane->width(), 200); // the bottom handle is not under it now
    openDialog().Command1_Click();
    // Positions are compared in twips. With 15 twips to the pixel, a pane at 22 px that is 200 px
    // high puts the handle at 222 * 15 = 3330.
    const double handleTop = Twips::fromPixelsY(p.listPane->y() + p.listPane->height());
    QCOMPARE(p.Picture2->y(), Twips::toPixelsY(handleTop));
    // An open window ends 100 twips below the handle's top, so 3430 in that example. A closed one
    // is the ticker label's height plus 30 twips, whatever the pane's size.
    const double expected = open ? handleTop + 100 : Twips::fromPixelsY(p.Label1->height()) + 30;
    QCOMPARE(f.height(), Twips::toPixelsY(expected));
    QCOMPARE(p.Command1->text(), open ? QStringLiteral("▲") : QStringLiteral("▼"));
    QVERIFY(!f.settingsDialog()->isVisible());
}

void TestSettingsDialog::relayoutPassesThroughTheOtherHeight_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("list open") << true;
    QTest::newRow("list closed") << false;
}

// The window's height is laid out again by way of the other list state's height, each computed
// from the new font at that moment; the list state stays as it was.
void TestSettingsDialog::relayoutPassesThroughTheOtherHeight() {
    QFETCH(bool, open);
    Form1 &f = *m_form;
    Form1Probe p(f);
    if (open)
        f.Command1_MouseDown(Qt::LeftButton);
    // Stands in for the font picker: Command4_Click gets this font as if the user had chosen it.
    Pickers::setFontAnswer([](const QFont &) {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPointSizeF(20);
        return std::optional<QFont>(font);
    });
    Form2 &dialog = openDialog();
    dialog.Command4_Click();
    // Made after the font was chosen and before it is applied, so only the heights of the new
    // layout are logged.
    ResizeLog heights(f);

    QVERIFY(dialog.ApplyEdits());

    // Worked out after ApplyEdits, so the label and the handle already have the places that the
    // new font gives them.
    const int closed = Twips::toPixelsY(Twips::fromPixelsY(p.Label1->height()) + 30);
    const int opened = Twips::toPixelsY(Twips::fromPixelsY(p.Picture2->y()) + 100);
    QCOMPARE(p.Picture2->y(), p.listPane->y() + p.listPane->height());
    // The window's own state comes last: an open list goes through the closed height and ends at
    // the opened one, a closed list the other way round.
    const QList<int> expected = open ? QList<int>{closed, opened} : QList<int>{opened, closed};
    QCOMPARE(heights.heights, expected);
    QCOMPARE(p.Command1->text(), open ? QStringLiteral("▲") : QStringLiteral("▼"));
    // The fields are family, point size, bold and italic.
    QCOMPARE(TemporaryProgramFolder::settingsLine(QStringLiteral("Font")),
             QStringLiteral("Font=IPAGothic,20,False,False"));
}

void TestSettingsDialog::largerFontGrowsTheBar() {
    Form1 &f = *m_form;
    Form1Probe p(f);
    const int before = p.Label1->height();
    Pickers::setFontAnswer([](const QFont &) {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPointSizeF(24);
        return std::optional<QFont>(font);
    });
    Form2 &dialog = openDialog();
    dialog.Command4_Click();
    dialog.Command1_Click();
    QVERIFY(p.Label1->height() > before);
    const int bar = Twips::toPixelsY(p.BarHeight);
    // BarHeight is a float in twips, and QCOMPARE wants both sides of one type, hence the cast.
    QCOMPARE(p.BarHeight, float(Twips::fromPixelsY(p.Label1->height()) + 30));
    // The new height has to reach all that hangs on the bar: the button stays square, the pane
    // starts right below the bar and the handle right below the pane.
    QCOMPARE(p.Command1->height(), bar);
    QCOMPARE(p.Command1->width(), bar);
    QCOMPARE(p.Picture1->height(), bar);
    QCOMPARE(p.listPane->y(), bar);
    QCOMPARE(p.Picture2->y(), p.listPane->y() + p.listPane->height());
}

void TestSettingsDialog::boldFontIsSavedAndAppliedAtTheNextStart() {
    Pickers::setFontAnswer([](const QFont &) {
        QFont font(QStringLiteral("IPAGothic"));
        font.setPointSizeF(12);
        font.setBold(true);
        return std::optional<QFont>(font);
    });
    Form2 &dialog = openDialog();
    dialog.Command4_Click();
    dialog.Command1_Click();
    QCOMPARE(TemporaryProgramFolder::settingsLine(QStringLiteral("Font")),
             QStringLiteral("Font=IPAGothic,12,True,False"));

    // The old form is gone before the next one loads, so the bold font can only come from the
    // settings file.
    m_form.reset(); // the next start
    Form1 next(QStringLiteral("http://127.0.0.1:9"));
    // Load alone has to apply the font, since this form is never shown. Being local, it is
    // destroyed before cleanup removes the folder.
    QVERIFY(next.Load());
    QVERIFY(Form1Probe(next).Label1->font().bold());
    QVERIFY(!Form1Probe(next).Label1->font().italic());
    QCOMPARE(Form1Probe(next).Label1->font().pointSizeF(), 12.0);
}

void TestSettingsDialog::confirmingNothingChangesNothing_data() {
    QTest::addColumn<bool>("open");
    QTest::addColumn<QString>("button");
    for (const bool open : {false, true}) {
        // Gives four rows, each list state with each button.
        for (const char *button : {"OK", "Apply"})
            QTest::addRow("list %s, %s", open ? "open" : "closed", button)
                << open << QString::fromLatin1(button);
    }
}

// From the first start on, the closed bar shows the whole drop-down button, and confirming the
// dialog without a change keeps the window and the settings file exactly as they were.
void TestSettingsDialog::confirmingNothingChangesNothing() {
    QFETCH(bool, open);
    QFETCH(QString, button);
    // bottom() is the last row inside the rectangle: a button at 0 that is 22 high has its bottom
    // at 21 and just fits a window 22 high.
    QVERIFY(probe().Command1->geometry().bottom() < m_form->height()); // not clipped
    if (open)
        m_form->Command1_MouseDown(Qt::LeftButton);
    m_form->mnEnd_Click(); // writes the file this start reads
    QFile file(ProgramFolder::settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    // A default user's file: the sixteen lines, each ending in CR LF, and nothing after them.
    QCOMPARE(saved.count("\r\n"), 16);
    // As many line feeds as CR LF pairs means that no line ends in a bare line feed.
    QCOMPARE(saved.count('\n'), 16);
    // The default file writes bold and italic as 0,0, while a chosen font is saved with True and
    // False. A needless rewrite of the line on confirming would therefore show up in the
    // comparison at the end.
    QVERIFY(saved.endsWith("\r\nFont=ＭＳ ゴシック,11,0,0\r\n"));
    // The new form is constructed while the old one still exists, and the assignment then deletes
    // the old one. Load runs only after that.
    m_form = std::make_unique<Form1>(QStringLiteral("http://127.0.0.1:9"));
    QVERIFY(m_form->Load());
    m_form->show();
    // Taken after Load and show, so that it holds the geometry this start arrives at by itself.
    const QRect geometry = m_form->geometry();

    Form2 &dialog = openDialog();
    if (button == QStringLiteral("OK"))
        dialog.Command1_Click();
    else
        dialog.Command5_Click();

    QCOMPARE(m_form->geometry(), geometry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), saved);
}

void TestSettingsDialog::okAfterAFailedLoadRestartsTheTicker() {
    Form1 &f = *m_form;
    Form1Probe p(f);
    // Waits for the load to fail, which leaves the ticker stopped. OK then has to start it again.
    QTRY_COMPARE_WITH_TIMEOUT(p.Label1->text(), QStringLiteral("エラー"), 5000);
    QVERIFY(!p.Timer1->isRunning());
    Form2 &dialog = openDialog();
    // The slider's value becomes the ticker's interval unchanged.
    Form2Probe(dialog).HScroll1->setValue(120);
    dialog.Command1_Click();
    QVERIFY(p.Timer1->isRunning());
    QCOMPARE(p.Timer1->interval(), 120);

    // With no page fetched yet, the periodic refresh counts from the start.
    const QDateTime started = p.LastFetch;
    QVERIFY(started.isValid());
    // Taking off the seconds puts the clock on a full minute just short of two hours. A start at
    // 10:00:25 gives 11:59:00, which must not fetch yet.
    Clock::setSource([started] { return started.addSecs(119 * 60 - started.time().second()); });
    f.Timer1_Timer();
    QVERIFY(p.Timer1->isRunning());
    // Exactly 120 minutes after the start, 12:00:25 in the same example, the tick stops the ticker
    // and begins to fetch.
    Clock::setSource([started] { return started.addSecs(120 * 60); });
    f.Timer1_Timer();
    QVERIFY(!p.Timer1->isRunning());
    QCOMPARE(p.Label1->text(), QStringLiteral("ニュース取得中"));
}

void TestSettingsDialog::applyRestartsTheHeadlineOkDoesNot() {
    Form1 &f = *m_form;
    Form1Probe p(f);
    Form2 &dialog = openDialog();
    // A mark well into a headline's pass: it survives OK, and Apply puts it back to 0.
    p.ScrollOffset = 900;
    dialog.Command1_Click(); // OK
    QCOMPARE(p.ScrollOffset, 900);
    // OK has hidden the dialog. The reference taken above is used again below, which relies on the
    // same object being shown.
    openDialog();
    Form2Probe(dialog).Combo1->setEditText(QStringLiteral("45"));
    dialog.Command5_Click(); // Apply
    QCOMPARE(p.ScrollOffset, 0);
    QVERIFY(dialog.isVisible());
    QCOMPARE(TemporaryProgramFolder::settingsLine(QStringLiteral("Time")),
             QStringLiteral("Time=45"));
}

void TestSettingsDialog::oneAboutBox() {
    probe().menu.mnVersion->trigger();
    Form3 *first = m_form->aboutBox()->window();
    QVERIFY(first && first->isVisible());
    probe().menu.mnVersion->trigger();
    QCOMPARE(m_form->aboutBox()->window(), first);
    // Counting the windows also finds a second box that aboutBox() would not report.
    const QWidgetList windows = QApplication::topLevelWidgets();
    QCOMPARE(std::count_if(windows.begin(), windows.end(),
                           [](QWidget *w) { return qobject_cast<Form3 *>(w) != nullptr; }),
             1);
}

namespace {

Rule rule(Rule::Action action, const QString &words) {
    Rule r;
    r.action = action;
    r.words = words;
    return r;
}

// Ads is the rule that the files start with, and Quake is the one that the replaced editor hands
// back.
const Rule Ads = rule(Rule::Action::Hide, QStringLiteral("広告"));
const Rule Quake = rule(Rule::Action::Notify, QStringLiteral("地震"));

} // namespace

// Needs the dialog to exist, so openDialog comes first. The editor set here answers at once with
// Quake whatever it is given, so clicking Add appends that rule without a window to wait on.
RulesPane &TestSettingsDialog::rulesPane() {
    RulesPane &pane = *Form2Probe(*m_form->settingsDialog()).Frame6;
    pane.setEditor([](const Rule &, const QStringList &) { return std::optional<Rule>(Quake); });
    return pane;
}

// Only a list edited in the dialog is written: an untouched one leaves the file to whoever
// changed it meanwhile.
void TestSettingsDialog::rulesGoToTheirFileWhenEdited() {
    QString error;
    // Written before the dialog opens, since the pane shows the rules that the file holds at that
    // moment.
    QVERIFY(RulesFile::save({Ads}, &error));
    Form2 &dialog = openDialog();
    QCOMPARE(rulesPane().rules(), QList<Rule>{Ads});
    RulesPaneProbe(rulesPane()).Add->click();
    Form2Probe(dialog).Command5->click(); // Apply
    QCOMPARE(RulesFile::read().rules, (QList<Rule>{Ads, Quake}));
    QVERIFY(m_folder->messages.isEmpty());

    openDialog();
    // Changes the file behind the open dialog, whose pane still holds Ads and Quake. Had OK
    // written the untouched list, Ads would be back in the file.
    QVERIFY(RulesFile::save({Quake}, &error)); // from the command line, say
    Form2Probe(dialog).Command1->click();      // OK
    QCOMPARE(RulesFile::read().rules, QList<Rule>{Quake});
}

// A full disk: the file keeps what it held, the error is told, and the edited rules are what
// the next opening shows and the next save writes.
void TestSettingsDialog::rulesTheFileCannotTakeStayInForce() {
    QString error;
    QVERIFY(RulesFile::save({Ads}, &error));
    QFile file(RulesFile::path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    openDialog();
    RulesPaneProbe(rulesPane()).Add->click();
    const QList<Rule> edited{Ads, Quake};
    SettingsDialogHost &host = *m_form;
    // The limit is the file's present size. One rule fits exactly, so the longer list of two
    // cannot be written in full.
    const auto kept = runWithFileSizeLimit(rlim_t(before.size()), [&host, &edited] {
        AppliedValues edits = host.appliedValues();
        // Handed over directly, so the values to save do not depend on what the pane would pass
        // on.
        edits.rules = edited;
        QString why;
        const bool saved = host.applyEdits(edits, SettingsDialogHost::Confirm::Ok, &why);
        // QVERIFY cannot be used in a lambda that returns a value, so the checks are joined into
        // one bool: the save fails with a reason, the edited rules stay in force with their error,
        // and the file still reads as Ads alone.
        return !saved && !why.isEmpty() && host.appliedValues().rules == edited &&
               !host.appliedValues().rulesError.isEmpty() &&
               RulesFile::read().rules == QList<Rule>{Ads};
    });
    // Checked apart from the value, so a run that gave no result is told from one whose checks
    // failed.
    QVERIFY(kept.has_value());
    QVERIFY(*kept);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
}

void TestSettingsDialog::theRulesTabCountsTheTreesHeadlines() {
    HeadlineTree &tree = *m_form->tree();
    // Whatever the form's own start put there is dropped, so that only the headlines below are
    // counted.
    tree.clear();
    TreeNode *root = tree.add(nullptr, {QStringLiteral("Root"), QStringLiteral("ニュース"), {}});
    TreeNode *home = tree.add(root, {QStringLiteral("国内"), QStringLiteral("国内"), {}});
    TreeNode *world = tree.add(root, {QStringLiteral("海外"), QStringLiteral("海外"), {}});
    tree.add(home, {QStringLiteral("#1"), QStringLiteral("東京で地震"), {}});
    tree.add(home, {QStringLiteral("#2"), QStringLiteral("広告です"), {}});
    tree.add(world, {QStringLiteral("#3"), QStringLiteral("地震の後"), {}});
    QString error;
    QVERIFY(RulesFile::save({Ads, Quake}, &error));
    const SettingsDialogHost &host = *m_form;
    const QList<HeadlineSample> samples = host.currentHeadlines();
    // One sample for each category, in tree order, with that category's headlines inside.
    QCOMPARE(samples.size(), 2);
    QCOMPARE(samples[0].scope.category, QStringLiteral("国内"));
    QCOMPARE(samples[0].headlines.size(), 2);
    // value(0) gives an empty headline when the list is empty, so the comparison fails instead of
    // reading past its end.
    QCOMPARE(samples[1].headlines.value(0).title, QStringLiteral("地震の後"));
    QCOMPARE(host.ruleSourceNames(), (QStringList{QStringLiteral("国内"), QStringLiteral("海外")}));
    openDialog();
    // Lets pending events run before the counts are read.
    QCoreApplication::processEvents();
    // The counts stand in rule order: 広告 is in #2 only, and 地震 is in #1 and #3, across both
    // categories.
    QCOMPARE(rulesPane().counts(), (QList<qsizetype>{1, 2}));
}

// The tests show real widgets, so they need the full QApplication that this macro makes.
QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
