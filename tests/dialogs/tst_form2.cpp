/*
 * Runs the settings dialog against a fake bar window and checks what it shows, what it hands over
 * and what it leaves alone. Values go from the host into the controls when the dialog is shown,
 * are edited through a probe, and return to the host only on OK or Apply, which then writes a real
 * file in a temporary directory. Message boxes and pickers are replaced by handlers, so no test
 * waits for a user. Each test and each data row gets a new dialog, host and directory; tests that
 * reopen the dialog do so on the same object, since hiding it does not destroy it.
 */
#include "desktop/pickers.h"
#include "dialogs/colourswatch.h"
#include "dialogs/form2.h"
#include "dialogs/settingsdialoghost.h"
#include "dialogs/sourcespane.h"
#include "platform/messagebox.h"
#include "settings/colours.h"
#include "settings/settingsfile.h"
#include "settings/tickerfont.h"
#include "support/desktopseams.h"
#include "support/form2probe.h"
#include "support/sourcespaneprobe.h"
#include "text/conversions.h"
#include "text/textcodec.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFocusFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// Lets okAndApply() carry this enum in a data column.
Q_DECLARE_METATYPE(SettingsDialogHost::Confirm)

namespace {

// One message box the dialog asked for, kept for comparison.
struct Message {
    QString text;
    MessageBox::Icon icon;
};

// The bar window as the dialog sees it: it takes every confirmed edit and writes the settings
// file, or fails to with saveError.
class FakeHost : public SettingsDialogHost {
public:
    // Starts with the built-in defaults; a test changes what it needs before it shows the dialog.
    AppliedValues applied;
    QString settingsPath;
    QString saveError; // non-empty: the save fails with this reason
    // One entry per confirmed edit, including those whose save failed; an empty list proves that
    // the dialog handed nothing over.
    QList<std::pair<AppliedValues, Confirm>> confirmed;

    AppliedValues appliedValues() const override { return applied; }
    // The edits are recorded and taken before the save is tried, so a false result means "in
    // force, but not written" and not "refused".
    bool applyEdits(const AppliedValues &edits, Confirm confirm, QString *error) override {
        confirmed.append({edits, confirm});
        applied = edits;
        if (!saveError.isEmpty()) {
            *error = saveError;
            return false;
        }
        // The window state is a default one, as the tests look only at the settings in the file.
        return FileSave(settingsPath, applied.settings, WindowState(), error);
    }
};

QFont font(const QString &family, qreal points, bool bold, bool italic) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// The default is written with 0 for bold and italic, while a font chosen in the picker is written
// with True and False; both forms have to be readable.
const QString defaultFont = QStringLiteral("ＭＳ ゴシック,11,0,0");

} // namespace

class TestForm2 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void opening_data();
    void opening();
    void refreshCheckBoxGatesInterval();
    void echoFollowsValueNotDrag();
    void droppedEditsAndKeptTab_data();
    void droppedEditsAndKeptTab();
    void refusedInterval_data();
    void refusedInterval();
    void acceptedInterval_data();
    void acceptedInterval();
    void okAndApply_data();
    void okAndApply();
    void editsHandedOver();
    void colourPickers_data();
    void colourPickers();
    void fontPickerStartsFromAppliedFont();
    void fontPreset_data();
    void fontPreset();
    void failedSaveIsReported();
    void keys();
    void arrowKeysMoveTheSpeedBar();
    void tabVisitsEveryControlInReadingOrder_data();
    void tabVisitsEveryControlInReadingOrder();

private:
    // Gives an empty text when there is no file.
    QString savedFile() const;
    QPushButton *button(const QString &name) const;

    // The order matters: the dialog refers to the host and the probe to the dialog, so each must
    // outlive the members declared after it.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<FakeHost> m_host;
    std::unique_ptr<Form2> m_dialog;
    std::unique_ptr<Form2Probe> m_ui;
    QList<Message> m_messages;
};

void TestForm2::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_host = std::make_unique<FakeHost>();
    // Only the name is set here. The file does not exist until a save, which lets tests prove that
    // nothing was written.
    m_host->settingsPath = m_dir->filePath(QStringLiteral("moriwa.ini"));
    m_dialog = std::make_unique<Form2>(*m_host);
    m_ui = std::make_unique<Form2Probe>(*m_dialog);
    m_messages.clear();
    // Messages are collected in the order they come. The handler uses this object, and cleanup()
    // resets the seams after every test.
    MessageBox::setHandler([this](const QString &text, MessageBox::Icon icon) {
        m_messages << Message{text, icon};
    });
    // A picker nobody answers is a cancelled one.
    Pickers::setColorAnswer([] { return std::nullopt; });
    Pickers::setFontAnswer([](const QFont &) { return std::nullopt; });
}

// Goes from the user to the used: probe, dialog, host, directory. Resetting the host first would
// leave the dialog with a dangling reference.
void TestForm2::cleanup() {
    m_ui.reset();
    m_dialog.reset();
    m_host.reset();
    m_dir.reset();
    resetDesktopSeams();
}

QString TestForm2::savedFile() const {
    QFile file(m_host->settingsPath);
    return file.open(QIODevice::ReadOnly) ? TextCodec::decode(file.readAll()) : QString();
}

QPushButton *TestForm2::button(const QString &name) const {
    if (name == QStringLiteral("OK"))
        return m_ui->Command1;
    if (name == QStringLiteral("Apply"))
        return m_ui->Command5;
    // Any other name gives the Cancel button, so a misspelt name in a data row would press Cancel
    // instead of failing.
    return m_ui->Command2;
}

// The first four columns are texts as the settings hold them, the other four what the controls
// must make of them.
void TestForm2::opening_data() {
    QTest::addColumn<QString>("timeFlag");
    QTest::addColumn<QString>("nodesOpen");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("width");
    QTest::addColumn<bool>("refresh");
    QTest::addColumn<bool>("expand");
    QTest::addColumn<int>("speedValue");
    QTest::addColumn<int>("widthValue");

    QTest::newRow("defaults") << "1"
                              << "1"
                              << "200"
                              << "200" << true << true << 200 << 200;
    QTest::newRow("refresh off, speed 500") << "0"
                                            << "0"
                                            << "500"
                                            << "10" << false << false << 500 << 10;
    // Both bars run from 10 to 1000, so 5000 becomes 1000 and -3 becomes 10.
    QTest::newRow("beyond the bars' range") << "1"
                                            << "1"
                                            << "5000"
                                            << "-3" << true << true << 1000 << 10;
    // Unreadable text does not count as 0, which would clear the boxes and put the bars at 10.
    QTest::newRow("not numbers: the created state") << "x"
                                                    << ""
                                                    << "fast"
                                                    << "" << true << true << 200 << 200;
    // Only the value 1 checks a box: 2.5 rounds to 2 and -1 is not 1. The large numbers must be
    // held to 1000 without overflowing on the way.
    QTest::newRow("integers other than 0 and 1: unchecked")
        << "2.5"
        << "-1"
        << "1e9"
        << "70000" << false << false << 1000 << 1000;
    // 0.6 and 1.4 both round to 1 and check their boxes. 10.5 goes to the even 10, where rounding
    // half up would give 11; 999.5 goes to the even 1000.
    QTest::newRow("fractions round, ties to even") << "0.6"
                                                   << "1.4"
                                                   << "10.5"
                                                   << "999.5" << true << true << 10 << 1000;
}

void TestForm2::opening() {
    QFETCH(QString, timeFlag);
    QFETCH(QString, nodesOpen);
    QFETCH(QString, speed);
    QFETCH(QString, width);
    m_host->applied.settings.TimeFlag = timeFlag;
    m_host->applied.settings.NodesOpen = nodesOpen;
    m_host->applied.settings.ScrollSpeed = speed;
    m_host->applied.settings.ScrollWidth = width;
    m_host->applied.settings.Time = QStringLiteral("45");
    m_host->applied.settings.Font = QStringLiteral("IPAGothic,14,True,False");
    // Colours are integers with red in the lowest byte, so this is pure red and not blue.
    m_host->applied.tickerTextColour = 0x0000FF;
    m_host->applied.barColour = 0x123456;

    m_dialog->showWithAppliedValues();

    QVERIFY(m_dialog->isVisible());
    QCOMPARE(m_ui->Picture1[0]->colour(), 0x0000FF);
    QCOMPARE(m_ui->Picture1[1]->colour(), 0x123456);
    QCOMPARE(m_ui->Combo1->currentText(), QStringLiteral("45"));
    QFETCH(bool, refresh);
    QCOMPARE(m_ui->Check1->isChecked(), refresh);
    // The interval and its label are usable only while refreshing is on.
    QCOMPARE(m_ui->Combo1->isEnabled(), refresh);
    QCOMPARE(m_ui->Label5->isEnabled(), refresh);
    QFETCH(bool, expand);
    QCOMPARE(m_ui->Check2->isChecked(), expand);
    QFETCH(int, speedValue);
    QFETCH(int, widthValue);
    QCOMPARE(m_ui->HScroll1->value(), speedValue);
    // The number beside the bar shows the bar's value after limiting, not the text from the
    // settings.
    QCOMPARE(m_ui->Label8->text(), QString::number(speedValue));
    QCOMPARE(m_ui->HScroll2->value(), widthValue);
    QCOMPARE(m_ui->Label9->text(), QString::number(widthValue));
    QCOMPARE(m_ui->PendingFont, QStringLiteral("IPAGothic,14,True,False"));
    // Filling the controls sets off their change signals, but must not count as an edit handed
    // over.
    QVERIFY(m_host->confirmed.isEmpty());
}

void TestForm2::refreshCheckBoxGatesInterval() {
    // The flag is off in the applied values, so the click below is what enables the interval.
    m_host->applied.settings.TimeFlag = QStringLiteral("0");
    m_dialog->showWithAppliedValues();
    QVERIFY(!m_ui->Combo1->isEnabled());
    QVERIFY(!m_ui->Label5->isEnabled());

    QTest::mouseClick(m_ui->Check1, Qt::LeftButton);
    QVERIFY(m_ui->Check1->isChecked());
    QVERIFY(m_ui->Combo1->isEnabled());
    QVERIFY(m_ui->Label5->isEnabled());

    // Reopening with the flag still off disables both again.
    m_dialog->showWithAppliedValues();
    QVERIFY(!m_ui->Combo1->isEnabled());
    QVERIFY(!m_ui->Label5->isEnabled());
}

void TestForm2::echoFollowsValueNotDrag() {
    m_dialog->showWithAppliedValues();
    const std::pair<QScrollBar *, QLabel *> pairs[] = {{m_ui->HScroll1, m_ui->Label8},
                                                       {m_ui->HScroll2, m_ui->Label9}};
    for (const auto &[bar, echo] : pairs) {
        // Stands for the mouse holding the slider: the position moves while the value waits for
        // the release.
        bar->setSliderDown(true);
        bar->setSliderPosition(700);
        // Still the old value, since the drag has not ended.
        QCOMPARE(echo->text(), QStringLiteral("200"));
        // Letting go turns the position 700 into the value, and the number follows.
        bar->setSliderDown(false);
        QCOMPARE(bar->value(), 700);
        QCOMPARE(echo->text(), QStringLiteral("700"));
        // An arrow step changes the value at once, by 1.
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(echo->text(), QStringLiteral("701"));
    }
}

void TestForm2::droppedEditsAndKeptTab_data() {
    QTest::addColumn<bool>("closeBox");
    QTest::newRow("Cancel") << false;
    QTest::newRow("close request") << true;
}

void TestForm2::droppedEditsAndKeptTab() {
    QFETCH(bool, closeBox);
    // A copy, because the host's own values are what the test watches for changes.
    const AppliedValues before = m_host->applied;
    m_dialog->showWithAppliedValues();

    // The colour page has to be in front, since the swatch below is clicked with the mouse.
    m_ui->TabStrip1->setCurrentIndex(1);
    QVERIFY(m_ui->Frame1->isVisible());
    QVERIFY(!m_ui->Frame2->isVisible() && !m_ui->Frame3->isVisible());
    Pickers::setColorAnswer([] { return QColor(1, 2, 3); });
    // From here on each control is moved off its default, so that any edit surviving the reopening
    // is noticed.
    QTest::mouseClick(m_ui->Picture1[0], Qt::LeftButton);
    m_ui->Command3[1]->click();
    Pickers::setFontAnswer(
        [](const QFont &) { return font(QStringLiteral("IPAGothic"), 20, true, true); });
    m_ui->Command4->click();
    m_ui->Combo1->setEditText(QStringLiteral("90"));
    m_ui->Check1->setChecked(false);
    m_ui->Check2->setChecked(false);
    m_ui->HScroll1->setValue(900);
    m_ui->HScroll2->setValue(20);

    // close() returns false because the dialog turns the close request down and hides itself
    // instead; it can then be shown again with its selected tab.
    if (closeBox)
        QVERIFY(!m_dialog->close());
    else
        m_ui->Command2->click();
    QVERIFY(!m_dialog->isVisible());
    QVERIFY(m_host->confirmed.isEmpty());
    QCOMPARE(m_host->applied, before);
    QVERIFY(!QFile::exists(m_host->settingsPath));

    // Reopening reads the applied values again, so every dropped edit has to give way to its
    // default.
    m_dialog->showWithAppliedValues();
    QCOMPARE(m_ui->Picture1[0]->colour(), 0xFFFFFF);
    // With red in the lowest byte, 0xC00000 is a dark blue.
    QCOMPARE(m_ui->Picture1[1]->colour(), 0xC00000);
    QCOMPARE(m_ui->Combo1->currentText(), QStringLiteral("120"));
    QVERIFY(m_ui->Check1->isChecked() && m_ui->Combo1->isEnabled());
    QVERIFY(m_ui->Check2->isChecked());
    QCOMPARE(m_ui->HScroll1->value(), 200);
    QCOMPARE(m_ui->Label8->text(), QStringLiteral("200"));
    QCOMPARE(m_ui->HScroll2->value(), 200);
    QCOMPARE(m_ui->PendingFont, defaultFont);
    // The tab chosen last is still the selected one, with its frame.
    QCOMPARE(m_ui->TabStrip1->currentIndex(), 1);
    QVERIFY(m_ui->Frame1->isVisible());
    QVERIFY(!m_ui->Frame2->isVisible() && !m_ui->Frame3->isVisible());

    m_ui->TabStrip1->setCurrentIndex(0);
    QVERIFY(!m_ui->Frame1->isVisible());
    // The first page consists of two frames, and both have to follow the tab.
    QVERIFY(m_ui->Frame2->isVisible() && m_ui->Frame3->isVisible());
}

void TestForm2::refusedInterval_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    // Each text is refused by both buttons, since both hand the edits over.
    for (const char *b : {"OK", "Apply"}) {
        const QString name = QString::fromLatin1(b);
        QTest::addRow("letters, %s", b) << "abc" << name;
        QTest::addRow("empty, %s", b) << "" << name;
        QTest::addRow("blanks, %s", b) << "  " << name;
        // A number at the start is not enough; the whole text has to be one.
        QTest::addRow("number and letters, %s", b) << "45min" << name;
    }
}

void TestForm2::refusedInterval() {
    QFETCH(QString, text);
    QFETCH(QString, button);
    const AppliedValues before = m_host->applied;
    m_dialog->showWithAppliedValues();
    Pickers::setColorAnswer([] { return QColor(1, 2, 3); });
    // Two valid edits go along with the bad interval, to show that a refusal holds back all of
    // them and not only the interval.
    m_ui->Command3[0]->click();
    m_ui->HScroll1->setValue(900);
    m_ui->Combo1->setEditText(text);

    // The fetched text hides the method of the same name, hence the explicit object.
    this->button(button)->click();

    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(m_messages[0].text, QStringLiteral("ニュース取得間隔には数値のみを入力してください"));
    QCOMPARE(m_messages[0].icon, MessageBox::Icon::Critical);
    QVERIFY(m_dialog->isVisible());
    // The check comes before the host is asked, so neither its values nor the file are touched.
    QVERIFY(m_host->confirmed.isEmpty());
    QCOMPARE(m_host->applied, before);
    QCOMPARE(m_host->applied.tickerTextColour, 0xFFFFFF);
    QVERIFY(!QFile::exists(m_host->settingsPath));
    // The edits stay for the user to correct.
    QCOMPARE(m_ui->Combo1->currentText(), text);
    QCOMPARE(m_ui->HScroll1->value(), 900);
}

void TestForm2::acceptedInterval_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("not in the list") << "45";
    QTest::newRow("from the list") << "300";
    // This is -15: the check asks for a number, not for a sensible interval.
    QTest::newRow("sign, fraction and exponent") << "-1.5e1";
    // Blanks around a number are allowed and are kept, as the text is stored just as it was typed.
    QTest::newRow("blanks around") << " 90 ";
}

void TestForm2::acceptedInterval() {
    QFETCH(QString, text);
    m_dialog->showWithAppliedValues();
    m_ui->Combo1->setEditText(text);
    m_ui->Command1->click();

    QVERIFY(m_messages.isEmpty());
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_host->applied.settings.Time, text);
    // The line ends on both sides make this match a whole line, so neither a longer key ending in
    // "Time" nor a longer value passes.
    QVERIFY2(savedFile().contains(QStringLiteral("\r\nTime=") + text + QStringLiteral("\r\n")),
             qPrintable(savedFile()));
}

void TestForm2::okAndApply_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("staysOpen");
    QTest::addColumn<SettingsDialogHost::Confirm>("confirm");
    QTest::newRow("OK hides, the headline scrolls on")
        << "OK" << false << SettingsDialogHost::Confirm::Ok;
    QTest::newRow("Apply stays, the headline restarts")
        << "Apply" << true << SettingsDialogHost::Confirm::Apply;
}

void TestForm2::okAndApply() {
    QFETCH(QString, button);
    m_dialog->showWithAppliedValues();
    m_ui->HScroll1->setValue(350);
    this->button(button)->click();

    QFETCH(bool, staysOpen);
    // OK and Apply hand over the same edits and differ in whether the dialog stays and in the kind
    // of confirmation the host receives.
    QCOMPARE(m_dialog->isVisible(), staysOpen);
    QCOMPARE(m_host->confirmed.size(), 1);
    // Compares with the value in the named column of the current row.
    QTEST(m_host->confirmed[0].second, "confirm");
    QCOMPARE(m_host->applied.settings.ScrollSpeed, QStringLiteral("350"));
    QVERIFY(savedFile().contains(QStringLiteral("\r\nScrollSpeed=350\r\n")));
}

void TestForm2::editsHandedOver() {
    m_dialog->showWithAppliedValues();
    Pickers::setColorAnswer([] { return QColor(255, 0, 0); });
    m_ui->Command3[0]->click();
    // The answer is replaced between the two clicks, so text and bar get different colours and a
    // mix-up of the two would show.
    Pickers::setColorAnswer([] { return QColor(0, 0, 255); });
    m_ui->Command3[1]->click();
    m_ui->Combo1->setEditText(QStringLiteral("45"));
    m_ui->Check1->setChecked(false);
    m_ui->Check2->setChecked(false);
    m_ui->HScroll1->setValue(350);
    m_ui->HScroll2->setValue(40);
    Pickers::setFontAnswer(
        [](const QFont &) { return font(QStringLiteral("ＭＳ ゴシック"), 12, true, false); });
    m_ui->Command4->click();

    // Called directly, without a button; the result is true when the edits were accepted.
    QVERIFY(m_dialog->ApplyEdits());

    // Starts from the defaults and changes only what was edited, so comparing the whole proves as
    // well that no other setting was altered.
    AppliedValues edited;
    // Red 255 lies in the lowest byte and blue 255 in the third, which gives 0x0000FF and
    // 0xFF0000.
    edited.tickerTextColour = 0x0000FF;
    edited.barColour = 0xFF0000;
    edited.settings.Time = QStringLiteral("45");
    edited.settings.TimeFlag = QStringLiteral("0");
    edited.settings.NodesOpen = QStringLiteral("0");
    edited.settings.ScrollSpeed = QStringLiteral("350");
    edited.settings.ScrollWidth = QStringLiteral("40");
    edited.settings.Font = QStringLiteral("ＭＳ ゴシック,12,True,False");
    QCOMPARE(m_host->confirmed.size(), 1);
    QCOMPARE(m_host->confirmed[0].first, edited);
    // A bold, upright font is written with "True" and "False".
    QVERIFY(savedFile().endsWith(QStringLiteral("\r\nFont=ＭＳ ゴシック,12,True,False\r\n")));
}

void TestForm2::colourPickers_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("onSwatch");
    QTest::addColumn<bool>("cancelled");
    // Both colours, each through its swatch and its button, and each once chosen and once
    // cancelled: eight rows.
    for (int index : {0, 1}) {
        QTest::addRow("swatch %d", index) << index << true << false;
        QTest::addRow("button %d", index) << index << false << false;
        QTest::addRow("swatch %d, cancelled", index) << index << true << true;
        QTest::addRow("button %d, cancelled", index) << index << false << true;
    }
}

void TestForm2::colourPickers() {
    QFETCH(int, index);
    QFETCH(bool, onSwatch);
    QFETCH(bool, cancelled);
    m_dialog->showWithAppliedValues();
    // Brings the swatches into view for the mouse.
    m_ui->TabStrip1->setCurrentIndex(1);
    const std::optional<QColor> answer =
        cancelled ? std::nullopt : std::optional<QColor>(QColor(0x12, 0x34, 0x56));
    // The answer is captured by value; a cancelled picker is one that returns no colour.
    Pickers::setColorAnswer([answer] { return answer; });

    if (onSwatch)
        QTest::mouseClick(m_ui->Picture1[index], Qt::LeftButton);
    else
        m_ui->Command3[index]->click();

    const qint32 chosen = Colours::fromQColor(QColor(0x12, 0x34, 0x56));
    // At most one of the two changes. With index 0 and an answer, the text colour becomes 0x563412
    // and the bar keeps 0xC00000; when cancelled, both keep their defaults.
    const qint32 text = index == 0 && !cancelled ? chosen : 0xFFFFFF;
    const qint32 back = index == 1 && !cancelled ? chosen : 0xC00000;
    QCOMPARE(m_ui->Picture1[0]->colour(), text);
    QCOMPARE(m_ui->Picture1[1]->colour(), back);
    // The swatch has to be painted in the colour it reports, not merely store it.
    QCOMPARE(m_ui->Picture1[index]->palette().color(QPalette::Window),
             Colours::toQColor(m_ui->Picture1[index]->colour()));
    // Nothing reaches the window before OK or Apply.
    QCOMPARE(m_host->applied.tickerTextColour, 0xFFFFFF);
    QCOMPARE(m_host->applied.barColour, 0xC00000);

    // Applying without an edit, as in the cancelled rows, must hand back the same colours.
    m_ui->Command5->click();
    QCOMPARE(m_host->applied.tickerTextColour, text);
    QCOMPARE(m_host->applied.barColour, back);
}

void TestForm2::fontPickerStartsFromAppliedFont() {
    m_host->applied.settings.Font = QStringLiteral("IPAGothic,11.25,False,True");
    m_dialog->showWithAppliedValues();
    QList<QFont> presets;
    // Captured by reference below, so the same handler gives a font first and a cancellation
    // later.
    std::optional<QFont> answer = font(QStringLiteral("ＭＳ ゴシック"), 12, true, false);
    Pickers::setFontAnswer([&](const QFont &preset) {
        presets << preset;
        return answer;
    });

    m_ui->Command4->click();
    QCOMPARE(m_ui->PendingFont, QStringLiteral("ＭＳ ゴシック,12,True,False"));
    answer = std::nullopt;
    // The second pick is cancelled and must not clear the font chosen by the first.
    m_ui->Command4->click();
    QCOMPARE(m_ui->PendingFont, QStringLiteral("ＭＳ ゴシック,12,True,False"));

    QCOMPARE(presets.size(), 2);
    // Both times the picker opens on the applied font, even though another one is already pending
    // at the second.
    for (const QFont &preset : presets) {
        QCOMPARE(preset.family(), QStringLiteral("IPAGothic"));
        // The fraction of the size must survive the way from the text to the font.
        QCOMPARE(preset.pointSizeF(), 11.25);
        QVERIFY(!preset.bold());
        QVERIFY(preset.italic());
    }

    // The cancelled second pick leaves the first choice to be applied.
    m_ui->Command1->click();
    QCOMPARE(m_host->applied.settings.Font, QStringLiteral("ＭＳ ゴシック,12,True,False"));
}

void TestForm2::fontPreset_data() {
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("family");
    QTest::addColumn<qreal>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");

    const QString gothic = QStringLiteral("ＭＳ ゴシック");
    QTest::newRow("designer's numbers") << defaultFont << gothic << 11.0 << false << false;
    QTest::newRow("picker's words") << "IPAGothic,9.5,True,True"
                                    << "IPAGothic" << 9.5 << true << true;
    // A text must have exactly four parts that can all be read. If one fails, the whole text is
    // dropped for the default; the good family IPAGothic is not kept with a default size.
    QTest::newRow("two parts: the default") << "IPAGothic,12" << gothic << 11.0 << false << false;
    QTest::newRow("five parts: the default")
        << "IPAGothic,12,True,True,x" << gothic << 11.0 << false << false;
    QTest::newRow("size no number: the default")
        << "IPAGothic,big,0,0" << gothic << 11.0 << false << false;
    QTest::newRow("bold no truth value: the default")
        << "IPAGothic,12,yes,0" << gothic << 11.0 << false << false;
    QTest::newRow("empty: the default") << "" << gothic << 11.0 << false << false;
}

void TestForm2::fontPreset() {
    QFETCH(QString, applied);
    m_host->applied.settings.Font = applied;
    m_dialog->showWithAppliedValues();
    // Stays empty if the picker is never opened, which is checked before the font is looked at.
    std::optional<QFont> preset;
    Pickers::setFontAnswer([&](const QFont &f) {
        preset = f;
        return std::nullopt;
    });

    m_ui->Command4->click();

    QVERIFY(preset);
    QTEST(preset->family(), "family");
    QTEST(preset->pointSizeF(), "points");
    QTEST(preset->bold(), "bold");
    QTEST(preset->italic(), "italic");
    // The picker was cancelled, so the text stays as it was, even where it could not be read and
    // the picker started from the default.
    QCOMPARE(m_ui->PendingFont, applied);
}

void TestForm2::failedSaveIsReported() {
    m_host->saveError = QStringLiteral("ディスクがいっぱいです");
    m_dialog->showWithAppliedValues();
    m_ui->HScroll2->setValue(30);

    m_ui->Command1->click();

    QCOMPARE(m_messages.size(), 1);
    // The host's reason follows the dialog's own sentence on a new line.
    QCOMPARE(m_messages[0].text,
             QStringLiteral("設定ファイルを保存できませんでした。\r\nディスクがいっぱいです"));
    QCOMPARE(m_messages[0].icon, MessageBox::Icon::Critical);
    // The edits are in force all the same; the next save writes them.
    QCOMPARE(m_host->applied.settings.ScrollWidth, QStringLiteral("30"));
    // The dialog does not try a second time by itself.
    QCOMPARE(m_host->confirmed.size(), 1);
    // OK hides the dialog even when the save fails, since the host has taken the edits.
    QVERIFY(!m_dialog->isVisible());
}

void TestForm2::keys() {
    m_dialog->showWithAppliedValues();
    // Escape neither hides the dialog nor hands anything over.
    QTest::keyClick(m_dialog.get(), Qt::Key_Escape);
    QVERIFY(m_dialog->isVisible());
    QVERIFY(m_host->confirmed.isEmpty());

    // Enter in the interval box presses the default button; the typed text is taken as it
    // stands, not completed from the list ("150") nor added to it.
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    m_ui->Combo1->setFocus();
    // The box opens with 120, and without clearing it the digits would be added to that.
    m_ui->Combo1->lineEdit()->clear();
    QTest::keyClicks(m_ui->Combo1->lineEdit(), QStringLiteral("15"));
    QTest::keyClick(m_ui->Combo1->lineEdit(), Qt::Key_Return);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(m_host->applied.settings.Time, QStringLiteral("15"));
    // The list still has its ten intervals.
    QCOMPARE(m_ui->Combo1->count(), 10);
}

void TestForm2::arrowKeysMoveTheSpeedBar() {
    m_dialog->showWithAppliedValues();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    QCOMPARE(QApplication::focusWidget(), m_ui->TabStrip1); // where the keyboard starts
    // Focus moves only in an active window, hence the wait above.
    QTest::keyClick(m_dialog.get(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_ui->HScroll1);
    // Scroll bars draw no focus of their own: a frame marks the one with the focus.
    const auto frames = m_dialog->findChildren<QFocusFrame *>();
    // The frame must belong to this bar and be visible; a hidden frame left on it would not do.
    QVERIFY(std::any_of(frames.begin(), frames.end(), [this](const QFocusFrame *frame) {
        return frame->widget() == m_ui->HScroll1 && frame->isVisible();
    }));
    const int before = m_ui->HScroll1->value();
    // One step to the right is 1, and the number beside the bar follows keys just as it follows
    // the mouse.
    QTest::keyClick(m_ui->HScroll1, Qt::Key_Right);
    QCOMPARE(m_ui->HScroll1->value(), before + 1);
    QCOMPARE(m_ui->Label8->text(), QString::number(before + 1));
}

void TestForm2::tabVisitsEveryControlInReadingOrder_data() {
    QTest::addColumn<int>("tab");
    // The number is the index of the tab, and it also picks the expected list of controls in the
    // test.
    QTest::newRow("基本設定") << 0;
    QTest::newRow("色設定") << 1;
    QTest::newRow("ソース") << 2;
    QTest::newRow("その他") << 3;
}

void TestForm2::tabVisitsEveryControlInReadingOrder() {
    QFETCH(int, tab);
    const Form2Probe &d = *m_ui;
    // With no source selected, the buttons that act on the selection are disabled: no tab stop.
    const SourcesPaneProbe p(*d.Frame5);
    const QList<QWidget *> sources{p.List1,  p.Text1,  p.Add,       p.Text2,
                                   p.Import, p.Export, p.AddAccount};
    // One list per tab, in the order the controls are read. A control added to a page has to be
    // entered here at its place.
    const QList<QList<QWidget *>> pages{
        {d.HScroll1, d.HScroll2, d.Check2, d.Check1, d.Combo1},
        {d.Picture1[0], d.Command3[0], d.Picture1[1], d.Command3[1], d.Command4},
        sources,
        {d.Check3, d.Check4, d.Check5, d.Check6, d.Spin1, d.Combo2, d.Combo3, d.Check7}};
    m_dialog->showWithAppliedValues();
    m_ui->TabStrip1->setCurrentIndex(tab);
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    // Every row starts from the tab strip, so the first Tab leads to the first control of the
    // page.
    m_ui->TabStrip1->setFocus();
    QList<QWidget *> expected = pages[tab];
    // After the page come OK, Cancel and Apply, then the tab strip again, which proves that the
    // round is closed.
    expected << d.Command1 << d.Command2 << d.Command5 << d.TabStrip1;
    QList<QWidget *> visited;
    for (qsizetype i = 0; i < expected.size(); ++i) {
        // The key goes to whichever control has the focus at that moment, as it would from a
        // keyboard.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        // A combo box's line edit has the focus on its behalf.
        visited << (focus && focus->parentWidget() == d.Combo1 ? d.Combo1 : focus);
    }
    // Comparing the lists as a whole reveals skipped, extra and swapped controls alike.
    QCOMPARE(visited, expected);
}

QTEST_MAIN(TestForm2)
#include "tst_form2.moc"
