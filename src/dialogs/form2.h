#pragma once

#include "dialogs/settingsdialoghost.h"

#include <QDialog>
#include <array>

class ColourSwatch;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QScrollBar;
class QSpinBox;
class QTabBar;
class SourcesPane;

// The settings dialog: colours, ticker font, speed and step, periodic refresh and its interval,
// node expansion; on the last tab, starting the program at login (not a setting of the settings
// file: the autostart entry's presence is its state). Modeless and ownerless; closing only hides
// it, so its controls (the selected tab included) keep their state for the next opening. Its
// controls are only its edit state: the applied values change when OK or Apply hands the edits to
// the host.
class Form2 : public QDialog {
    Q_OBJECT
public:
    explicit Form2(SettingsDialogHost &host, QWidget *parent = nullptr);
    ~Form2() override;

    // Copies the applied values into the controls and shows the dialog; edits not yet applied
    // are lost, also when it is already shown.
    void showWithAppliedValues();

    // How the sources tab reads and writes OPML files for import and export.
    void setSourcesFormat(SourcesFormat format);
    static inline const QString SourcesTabCaption = QStringLiteral("ソース");

    // Hands the edits to the host, which applies and saves them (OK's part of the work). False
    // when the interval text is no number: nothing is applied then.
    bool ApplyEdits();

    // Events.
    void TabStrip1_Click();
    void Check1_Click();
    void HScroll1_Change();
    void HScroll2_Change();
    void Picture1_Click(int index);
    void Command3_Click(int index);
    void Command4_Click();
    void Command1_Click(); // OK
    void Command5_Click(); // Apply
    void Command2_Click(); // Cancel

    // Controls.
    QTabBar *TabStrip1;
    QGroupBox *Frame1;
    QGroupBox *Frame2;
    QGroupBox *Frame3;
    QGroupBox *Frame4;   // the other tab
    SourcesPane *Frame5; // the sources tab
    QLabel *Label1;
    QLabel *Label2;
    QLabel *Label3;
    QLabel *Label5;
    QLabel *Label6;
    QLabel *Label7;
    QLabel *Label8;
    QLabel *Label9;
    QScrollBar *HScroll1;
    QScrollBar *HScroll2;
    QCheckBox *Check1;
    QCheckBox *Check2;
    QCheckBox *Check3; // start at login
    QCheckBox *Check4; // pause while the pointer is on the bar
    QCheckBox *Check5; // the wheel changes the speed
    QCheckBox *Check6; // smooth scrolling
    QLabel *Label10;
    QSpinBox *Spin1; // opacity in percent
    QComboBox *Combo1;
    std::array<ColourSwatch *, 2> Picture1; // 0 ticker text colour, 1 bar colour
    std::array<QPushButton *, 2> Command3;
    QPushButton *Command4;
    QPushButton *Command1;
    QPushButton *Command2;
    QPushButton *Command5;

    // The font chosen in the picker and not yet applied, in the form of Settings::Font.
    QString PendingFont;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void createControls();
    void createBasicTab();
    void createColourTab();
    void createOtherTab();
    QCheckBox *optionBox(const QString &caption, double top);
    void showOtherTabState(const Settings &applied);
    void editOptions(Settings &settings) const;
    void createSourcesTab();
    void showSourcesTabState(const QList<SourceEntry> &sources);
    QList<SourceEntry> editedSources() const;
    void applyOtherTab();
    void createButtons();
    void connectEvents();
    void setFocusOrder();
    bool applyEdits(SettingsDialogHost::Confirm confirm);
    AppliedValues editedValues() const;

    SettingsDialogHost &m_host;
};
