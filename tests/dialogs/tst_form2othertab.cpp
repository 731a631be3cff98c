/*
 * Drives the settings dialog through its controls and checks what it writes: the autostart entry
 * on disk and the settings handed to its host. Before each test, init builds a new dialog over an
 * empty configuration directory and collects the messages shown. A test puts values into the fake
 * host or the autostart entry first, then opens the dialog, since the controls are filled on
 * opening, and then changes and confirms them. The host lives as long as the test object, so its
 * values pass from one test and row to the next unless they are set again.
 */
#include "desktop/twips.h"
#include "dialogs/form2.h"
#include "dialogs/settingsdialoghost.h"
#include "platform/autostart.h"
#include "platform/messagebox.h"
#include "support/desktopseams.h"
#include "support/form2probe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <QSpinBox>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the program behind the dialog. Confirmed edits are only recorded, never copied
// into `applied`, so a reopened dialog shows what the test put there and not what was confirmed
// last.
class FakeHost : public SettingsDialogHost {
public:
    AppliedValues applied;
    // One entry for each confirmation, oldest first.
    QList<AppliedValues> confirmed;
    AppliedValues appliedValues() const override { return applied; }
    // Reports success every time, so the dialog never meets a refusal by the host here.
    bool applyEdits(const AppliedValues &edits, Confirm, QString *) override {
        confirmed << edits;
        return true;
    }
};

} // namespace

// The settings dialog's last tab: one check box that starts the program at login through the
// autostart entry, which OK and Apply write or remove and every opening reads back.
class TestForm2OtherTab : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void tabsAndFrames();
    void openingReadsTheEntry();
    void confirmingWritesOrRemoves_data();
    void confirmingWritesOrRemoves();
    void cancelLeavesTheEntry();
    void failedWriteIsReported();
    void options_data();
    void options();
    void dockOptions_data();
    void dockOptions();

private:
    // Members are destroyed in reverse order: the probe before its dialog, the dialog before the
    // host it was built with, the directory after them.
    std::unique_ptr<QTemporaryDir> m_config;
    FakeHost m_host;
    std::unique_ptr<Form2> m_dialog;
    std::unique_ptr<Form2Probe> m_ui;
    QStringList m_messages;
};

void TestForm2OtherTab::init() {
    m_config = std::make_unique<QTemporaryDir>();
    // Set before the dialog exists, so that the autostart entry is looked up in the temporary
    // directory and the user's own entry is neither read nor changed.
    qputenv("XDG_CONFIG_HOME", m_config->path().toUtf8());
    m_messages.clear();
    // The text is stored before the icon is checked, because a failing QCOMPARE leaves the lambda
    // at once. It marks the test as failed but does not stop the test function.
    MessageBox::setHandler([this](const QString &text, MessageBox::Icon icon) {
        m_messages << text;
        QCOMPARE(icon, MessageBox::Icon::Critical);
    });
    m_dialog = std::make_unique<Form2>(m_host);
    m_ui = std::make_unique<Form2Probe>(*m_dialog);
}

// The order matters: the probe refers to the dialog and goes first. The directory goes last, since
// QTemporaryDir deletes it from the disk, and by then the environment no longer names it.
void TestForm2OtherTab::cleanup() {
    m_ui.reset();
    m_dialog.reset();
    resetDesktopSeams();
    qunsetenv("XDG_CONFIG_HOME");
    m_config.reset();
}

void TestForm2OtherTab::tabsAndFrames() {
    QTabBar *tabs = m_ui->TabStrip1;
    QCOMPARE(tabs->count(), 5);
    QCOMPARE(tabs->tabText(0), u"基本設定"_s);
    QCOMPARE(tabs->tabText(1), u"色設定"_s);
    QCOMPARE(tabs->tabText(2), u"ソース"_s);
    QCOMPARE(tabs->tabText(3), u"その他"_s);
    QCOMPARE(tabs->tabText(4), u"ルール"_s); // added last: the others keep their indices
    QCOMPARE(m_ui->Check3->text(), u"ログイン時に起動する"_s);
    m_dialog->showWithAppliedValues();
    const QList<QGroupBox *> frames{m_ui->Frame1, m_ui->Frame2, m_ui->Frame3, m_ui->Frame4};
    // isVisible is true only while the dialog itself is on screen, so this list means something
    // only after the dialog has been shown.
    auto shown = [&frames] {
        QList<bool> visible;
        for (const QGroupBox *frame : frames)
            visible << frame->isVisible();
        return visible;
    };
    // The frames' numbers do not follow the tabs: the first tab shows Frame2 and Frame3, the
    // second Frame1, the fourth Frame4.
    QCOMPARE(shown(), (QList<bool>{false, true, true, false}));
    tabs->setCurrentIndex(3);
    QCOMPARE(shown(), (QList<bool>{false, false, false, true}));
    QVERIFY(m_ui->Check3->isVisibleTo(m_dialog.get()));
    // Laid out in the dialog's design size, every control lies whole in the frame.
    QCOMPARE(m_dialog->size(), QSize(Twips::toPixelsX(5085), Twips::toPixelsY(4605)));
    // Direct children only, because geometry() is relative to a widget's parent; a deeper child's
    // could not be compared with this frame's rectangle.
    for (const QWidget *control : m_ui->Frame4->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        QVERIFY2(m_ui->Frame4->rect().contains(control->geometry()),
                 qPrintable(control->metaObject()->className()));
    tabs->setCurrentIndex(1);
    QCOMPARE(shown(), (QList<bool>{true, false, false, false}));
    tabs->setCurrentIndex(0);
    QCOMPARE(shown(), (QList<bool>{false, true, true, false}));
}

void TestForm2OtherTab::openingReadsTheEntry() {
    m_dialog->showWithAppliedValues();
    QVERIFY(!m_ui->Check3->isChecked());
    QVERIFY(Autostart::setOn(true));
    m_dialog->showWithAppliedValues(); // reopened while shown
    QVERIFY(m_ui->Check3->isChecked());
    QVERIFY(Autostart::setOn(false)); // removed by someone else
    // Closes the dialog without confirming, so the next call is a fresh opening. The box was still
    // checked from before, and only reading the entry again can clear it.
    m_ui->Command2->click();
    m_dialog->showWithAppliedValues();
    QVERIFY(!m_ui->Check3->isChecked());
}

// There is no column for the result: after confirming, the entry must be there exactly when the
// box is checked, whatever was there before. The last two rows check that confirming without a
// change neither removes nor creates it.
void TestForm2OtherTab::confirmingWritesOrRemoves_data() {
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("apply"); // Apply, else OK
    QTest::newRow("OK writes") << false << true << false;
    QTest::newRow("Apply writes") << false << true << true;
    QTest::newRow("OK removes") << true << false << false;
    QTest::newRow("Apply removes") << true << false << true;
    QTest::newRow("OK keeps") << true << true << false;
    QTest::newRow("Apply leaves none") << false << false << true;
}

void TestForm2OtherTab::confirmingWritesOrRemoves() {
    QFETCH(bool, before);
    QFETCH(bool, checked);
    QFETCH(bool, apply);
    // Has to come before the dialog opens. For rows without an entry there is nothing to remove
    // yet, and setOn(false) must still return true.
    QVERIFY(Autostart::setOn(before));
    m_dialog->showWithAppliedValues();
    m_ui->Check3->setChecked(checked);
    (apply ? m_ui->Command5 : m_ui->Command1)->click();
    QCOMPARE(Autostart::isOn(), checked);
    // Looks at the file itself as well, so that isOn cannot pass by agreeing with itself.
    QCOMPARE(QFile::exists(m_config->path() + u"/autostart/moriwa.desktop"_s), checked);
    // Apply keeps the dialog open and OK closes it, so visibility equals `apply`.
    QCOMPARE(m_dialog->isVisible(), apply);
    QVERIFY(m_messages.isEmpty());
}

void TestForm2OtherTab::cancelLeavesTheEntry() {
    m_dialog->showWithAppliedValues();
    m_ui->Check3->setChecked(true);
    m_ui->Command2->click();
    QVERIFY(!Autostart::isOn());
}

void TestForm2OtherTab::failedWriteIsReported() {
    // A plain file takes the name the autostart directory needs, so neither the directory nor the
    // entry can be made. Unlike removed write permission, this also stops a test run as root.
    QFile blocker(m_config->filePath(u"autostart"_s));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    m_dialog->showWithAppliedValues();
    m_ui->Check3->setChecked(true);
    m_ui->Command5->click();
    QCOMPARE(m_messages.size(), 1);
    // Only the first line is compared; whatever follows the line break is left open.
    QVERIFY(m_messages[0].startsWith(u"ログイン時の起動を設定できませんでした。\r\n"_s));
    QVERIFY(!Autostart::isOn());
}

void TestForm2OtherTab::options_data() {
    QTest::addColumn<QString>("pause");
    QTest::addColumn<QString>("opacity");
    QTest::addColumn<bool>("pauseShown");
    QTest::addColumn<int>("opacityShown");
    QTest::newRow("defaults") << u"0"_s << u"100"_s << false << 100;
    QTest::newRow("set") << u"1"_s << u"55"_s << true << 55;
    // A pause text that is not a number shows as off, and an opacity of 5 is raised to 20. OK then
    // hands back "0" and "20", so confirming replaces the hand-edited texts.
    QTest::newRow("hand-edited beyond the range") << u"x"_s << u"5"_s << false << 20;
}

// The options show the applied settings; OK hands back what the controls hold, and at their
// defaults they are the defaults' texts, which the settings file leaves out.
void TestForm2OtherTab::options() {
    QFETCH(QString, pause);
    QFETCH(QString, opacity);
    // Drops what earlier rows and tests confirmed; otherwise the count of 1 below would fail from
    // the second row on.
    m_host.confirmed.clear();
    m_host.applied.settings.PauseOnHover = pause;
    m_host.applied.settings.Opacity = opacity;
    m_dialog->showWithAppliedValues();
    QTEST(m_ui->Check4->isChecked(), "pauseShown");
    QTEST(m_ui->Spin1->value(), "opacityShown");
    QVERIFY(!m_ui->Check5->isChecked() && !m_ui->Check6->isChecked());

    m_dialog->Command1_Click();
    QFETCH(bool, pauseShown);
    QFETCH(int, opacityShown);
    QCOMPARE(m_host.confirmed.size(), 1);
    // A reference into the list: the next confirmation appends to it and may move its elements, so
    // `edited` must not be read after that. The later checks go through last() for this reason.
    const Settings &edited = m_host.confirmed[0].settings;
    QCOMPARE(edited.PauseOnHover, pauseShown ? u"1"_s : u"0"_s);
    QCOMPARE(edited.Opacity, QString::number(opacityShown));
    // The two boxes are off here, and off must give the very text of a default Settings object.
    QCOMPARE(edited.WheelSpeed, Settings().WheelSpeed);
    QCOMPARE(edited.SmoothScroll, Settings().SmoothScroll);

    m_ui->TabStrip1->setCurrentIndex(m_ui->TabStrip1->count() - 1);
    m_ui->Check5->setChecked(true);
    m_ui->Spin1->setValue(40);
    m_dialog->Command5_Click();
    QCOMPARE(m_host.confirmed.last().settings.WheelSpeed, u"1"_s);
    QCOMPARE(m_host.confirmed.last().settings.Opacity, u"40"_s);
}

void TestForm2OtherTab::dockOptions_data() {
    QTest::addColumn<QString>("dock");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("hide");
    QTest::addColumn<QString>("edgeShown");
    QTest::addColumn<QString>("screenShown"); // the screen box's text; "*": the bar's screen
    // "*" stands for a text known only at run time, since the name and size of the screen depend
    // on the machine; the test puts it together itself.
    QTest::newRow("free bar: nothing written")
        << QString() << QString() << u"1"_s << u"なし"_s << u"*"_s;
    QTest::newRow("bottom, shown in full screen")
        << u"Bottom"_s << QString() << u"0"_s << u"下"_s << u"*"_s;
    // A screen that is not plugged in now stays chosen, for when it comes back.
    QTest::newRow("a screen that is gone")
        << u"Top"_s << u"HDMI-9"_s << u"1"_s << u"上"_s << u"HDMI-9 (未接続)"_s;
}

// The dock controls show the applied settings, and OK hands back exactly those texts: the
// screen the bar is on stands for no choice, so a user who picks nothing writes no screen.
void TestForm2OtherTab::dockOptions() {
    QFETCH(QString, dock);
    QFETCH(QString, screen);
    QFETCH(QString, hide);
    m_host.confirmed.clear();
    m_host.applied.settings.Dock = dock;
    m_host.applied.settings.DockScreen = screen;
    m_host.applied.settings.DockFullScreenHide = hide;
    m_dialog->showWithAppliedValues();
    QTEST(m_ui->Combo2->currentText(), "edgeShown");
    QFETCH(QString, screenShown);
    // The test takes the primary screen as the one the bar is on.
    const QScreen *barScreen = QGuiApplication::primaryScreen();
    QCOMPARE(m_ui->Combo3->currentText(), screenShown != u"*"_s
                                              ? screenShown
                                              : QStringLiteral("%1 (%2×%3)")
                                                    .arg(barScreen->name())
                                                    .arg(barScreen->size().width())
                                                    .arg(barScreen->size().height()));
    QCOMPARE(m_ui->Check7->isChecked(), hide != u"0"_s);

    m_dialog->Command1_Click();
    QCOMPARE(m_host.confirmed.size(), 1);
    const Settings &edited = m_host.confirmed[0].settings;
    QCOMPARE(edited.Dock, dock);
    // For the missing screen this expects the bare "HDMI-9": the note added in the box is for
    // display and must not reach the settings.
    QCOMPARE(edited.DockScreen, screen);
    QCOMPARE(edited.DockFullScreenHide, hide);

    // Picking the screen the bar is on is no choice of a screen; picking another one is.
    m_ui->Combo3->setCurrentIndex(0);
    m_ui->Combo2->setCurrentIndex(1);
    m_dialog->Command5_Click();
    const Settings &chosen = m_host.confirmed.last().settings;
    QCOMPARE(chosen.Dock, u"Top"_s);
    // In the first two rows entry 0 was already selected, so the screen stays unset. In the last
    // row it replaces "HDMI-9", which is a real change, and the screen's name is written.
    QCOMPARE(chosen.DockScreen, screen.isEmpty() ? QString() : barScreen->name());
}

// Widgets and QScreen need an application object, which this macro creates before the test object.
QTEST_MAIN(TestForm2OtherTab)
#include "tst_form2othertab.moc"
