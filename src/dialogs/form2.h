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
class RulesPane;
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

    // Selects the sources tab, where feeds are added.
    void showSourcesTab();
    // The sources tab's address field takes the focus, for a feed to add.
    void focusSourceAddress();
    // Runs the sources tab's OPML import, as its button does.
    void importSources();
    // Selects the rules tab.
    void showRulesTab();

    // How the sources tab reads and writes OPML files for import and export.
    void setSourcesFormat(SourcesFormat format);

    // Hands the edits to the host, which applies and saves them (OK's part of the work). False
    // when the interval text is no number: nothing is applied then.
    bool ApplyEdits();

    // Events of three buttons, which callers may also fire without a click.
    void Command4_Click(); // the font picker
    void Command1_Click(); // OK
    void Command5_Click(); // Apply

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class Form2Probe; // the tests' view of the controls

    static inline const QString SourcesTabCaption = QStringLiteral("ソース");
    static inline const QString RulesTabCaption = QStringLiteral("ルール");
    static constexpr int DesignWidth = 5085; // twips
    static constexpr int DesignHeight = 4605;

    // Events.
    void TabStrip1_Click();
    void Check1_Click();
    void HScroll1_Change();
    void HScroll2_Change();
    void Picture1_Click(int index);
    void Command3_Click(int index);
    void Command2_Click(); // Cancel

    // Its size (form2size.cpp).
    static QSize designSize();
    void restoreSize();
    QSize roomOnScreen() const;
    void fitSources(bool wanted);
    void keepOnScreen();
    void layOutTabs();
    void rememberSize();

    void createControls();
    void createBasicTab();
    void createColourTab();
    void createOtherTab();
    void createDockControls();
    void showDockScreens(const QString &chosen);
    void layOutOtherTab();
    QCheckBox *optionBox(const QString &caption);
    void showOtherTabState(const Settings &applied);
    void editOptions(Settings &settings) const;
    void createSourcesTab();
    void showSourcesTabState(const QList<SourceEntry> &sources,
                             const QHash<QString, QString> &feedTitles);
    QList<SourceEntry> editedSources() const;
    void showAccountsState(const QList<AccountEdit> &accounts);
    QList<AccountEdit> editedAccounts() const;
    void applyOtherTab();
    void createRulesTab();
    void showRulesTabState(const AppliedValues &values);
    void createButtons();
    void connectEvents();
    void setFocusOrder();
    bool applyEdits(SettingsDialogHost::Confirm confirm);
    AppliedValues editedValues() const;

    // Controls, tab by tab.
    QTabBar *TabStrip1;  // the tabs: 基本設定, 色設定, ソース, その他, ルール
    QWidget *m_tabPane;  // the body the tabs' frames lie on
    QSize m_tabPaneSize; // its size in a dialog of the design size

    // 基本設定
    QGroupBox *Frame3;    // the frame "スクロール"
    QLabel *Label6;       // "スピード(msec)", the caption of the speed bar
    QScrollBar *HScroll1; // the speed bar: the tick's interval in milliseconds
    QLabel *Label8;       // the speed bar's value
    QLabel *Label7;       // "移動距離", the caption of the step bar
    QScrollBar *HScroll2; // the step bar: twips the caption moves in a tick
    QLabel *Label9;       // the step bar's value
    QGroupBox *Frame2;    // the frame "ニュース"
    QCheckBox *Check2;    // expand the tree's nodes after a fetch
    QCheckBox *Check1;    // periodic refresh
    QComboBox *Combo1;    // the refresh interval in minutes, as typed
    QLabel *Label5;       // "分の間隔で取得", enabled together with the interval

    // 色設定
    QGroupBox *Frame1; // the frame "色設定"
    QLabel *Label1;    // "スクロール文字色", the caption of the text colour swatch
    QLabel *Label2;    // "スクロール背景色", the caption of the bar colour swatch
    std::array<ColourSwatch *, 2> Picture1; // 0 ticker text colour, 1 bar colour
    std::array<QPushButton *, 2> Command3;  // "色..": the colour picker for the swatch beside it
    QLabel *Label3;        // "スクロール文字", the caption of the font button
    QPushButton *Command4; // "フォント..": the font picker

    // ソース
    SourcesPane *Frame5; // the sources list with its buttons

    // ルール
    RulesPane *Frame6; // the headline rules with their buttons and counts

    // その他
    QGroupBox *Frame4;   // the frame "その他"
    QCheckBox *Check3;   // start at login
    QCheckBox *Check4;   // pause while the pointer is on the bar
    QCheckBox *Check5;   // the wheel changes the speed
    QCheckBox *Check6;   // smooth scrolling
    QLabel *Label10;     // "不透明度", the caption of the opacity box
    QSpinBox *Spin1;     // opacity in percent
    QLabel *Label11;     // "画面の端に固定", the caption of the dock edge
    QComboBox *Combo2;   // the dock edge: なし, 上, 下 (the values "", "Top", "Bottom" as data)
    QLabel *Label12;     // "画面", the caption of the dock screen
    QComboBox *Combo3;   // the screens by name and size, the name as data
    QCheckBox *Check7;   // "全画面のときは隠す"
    QString m_barScreen; // the screen shown for a dock without a chosen screen, at opening

    // Below the tabs.
    QPushButton *Command1; // "設定": OK, the default button
    QPushButton *Command2; // "ｷｬﾝｾﾙ": Cancel
    QPushButton *Command5; // "適用": Apply

    // The font chosen in the picker and not yet applied, in the form of Settings::Font.
    QString PendingFont;

    SettingsDialogHost &m_host;
    QSize m_placedSize;       // the size the dialog gave itself last
    bool m_userSized = false; // the user gave it a size, in this run or an earlier one
};
