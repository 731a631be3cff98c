#pragma once

#include "app/loadretry.h"
#include "app/smoothsteps.h"
#include "app/windowdrag.h"
#include "dialogs/settingsdialoghost.h"
#include "feeds/sourcetree.h"
#include "platform/clock.h"
#include "platform/singleinstance.h"
#include "settings/settings.h"
#include "settings/settingstarget.h"
#include "ticker/tickerbar.h"

#include <QDateTime>
#include <QWidget>
#include <memory>

class AboutBox;
struct SplitResult;
class ContextMenu;
class Form2;
class HeadlineTree;
class HeadlineTreeView;
class TreeViewPane;
class IntervalTimer;
class PageLoader;
class SourceFetch;
struct SourceOutcome;
class QPushButton;
class TickerLabel;
class TrayService;
struct TreeNode;

// The bar window: owns every control, the headline tree, the timer, the page loader, the tray
// icon and the menu, and wires them to the subsystems. Geometry lives in the widgets (pixels)
// and is read and written in twips.
class Form1 : public QWidget, public SettingsTarget, public TickerBar, public SettingsDialogHost {
    Q_OBJECT
public:
    // The notify codes of TrayIcon().
    static constexpr int NIM_ADD = 0;
    static constexpr int NIM_DELETE = 2;

    explicit Form1(const QString &baseUrl, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up. False when another copy already runs: the caller then ends the program.
    bool Load();

    void ApplyTickerFont();
    void LayOutBar();
    void CentreLabel();
    void TrayIcon(int message);

    // Window modes.
    void mnNormal_Click();
    void mnTop_Click();
    void mnTaskTray_Click();
    // The tray icon's mouse message, in the numbering of the Windows tray protocol.
    void Picture3_MouseMove(float x);
    void mnNewsGet_Click();
    void mnEnd_Click();
    void mnConfig_Click();
    void mnVersion_Click();

    // The ticker and opening headlines.
    void Timer1_Timer();
    void TreeView1_NodeClick(TreeNode *node);

    // The mouse on the bar.
    void Label1_MouseDown(Qt::MouseButton button);
    void Command1_MouseDown(Qt::MouseButton button);
    void TreeView1_MouseDown(Qt::MouseButton button);
    void Picture1_MouseMove(); // the cursor's position decides
    void Picture2_MouseMove();
    void Label1_DblClick();
    void TreeView1_DblClick();

    WindowState windowState() const;
    const TrayService *tray() const { return m_tray; }
    HeadlineTree *tree() const { return m_tree; }
    const QString &BaseUrl() const { return m_baseUrl; }

    Form2 *settingsDialog() const { return m_form2.get(); }
    AboutBox *aboutBox() const { return m_about.get(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    friend class Form1Probe; // the tests' view of the controls and the state

    // The interfaces through which the settings file, the tick and the settings dialog reach
    // the window; nothing else calls these.
    // SettingsTarget
    bool setWindowLeft(float twips) override;
    bool setWindowTop(float twips) override;
    bool setWindowWidth(float twips) override;
    bool setWindowHeight(float twips) override;
    bool setScrollTop(float twips) override;
    bool setListHeight(float twips) override;
    bool setScrollFontColor(qint32 bgr) override;
    bool setScrollBackColor(qint32 bgr) override;
    void setListOpen() override;
    void runTopMode() override;
    void runNormalMode() override;
    void placeHandles() override;

    // TickerBar
    float windowWidth() const override;
    void setLabelVisible(bool visible) override;
    void setCaption(const QString &caption) override;
    float labelWidth() const override;
    void setLabelLeft(float twips) override;
    bool isTopMode() const override;
    void reassertTopmost() override;
    void refresh() override;

    // SettingsDialogHost
    AppliedValues appliedValues() const override;
    bool applyEdits(const AppliedValues &edits, Confirm confirm, QString *error) override;

    void createControls();
    void connectEvents();
    void connectMouse();
    void connectTreeView(HeadlineTreeView *view);
    void followDrag(QEvent *event);
    void toggleList();
    void fitListToBar();
    void keepOnScreen();
    void placeBottomHandleUnderList();
    static QString fetchingCaption();
    void WebBrowser1_DocumentComplete();
    void WebBrowser1_NavigateError();
    void setBackColour(QWidget *widget, qint32 bgr);
    void setBarColour(qint32 bgr);
    void layOutListHeight();
    void applyOpacity();
    void glideToNextTick();
    void popupTreeMenu(const QPoint &at);
    void setTwipsGeometry(QWidget *widget, double left, double top, double width, double height);
    bool saveSettings(QString *error);

    // The sources list (form1sources.cpp).
    void fetchNews();
    void sourcesFetched(const QList<SourceOutcome> &outcomes);
    void showNoHeadlines();
    void takeFetch(const SplitResult &result);
    QList<SourceEntry> appliedSources() const;
    bool applySources(const QList<SourceEntry> &edited, QString *error);

    // Controls.
    TickerLabel *Label1;
    QPushButton *Command1;
    QWidget *Picture1;
    QWidget *Picture2;
    TreeViewPane *TreeView1;
    IntervalTimer *Timer1;
    PageLoader *WebBrowser1;
    ContextMenu *m_menu;

    // State.
    Settings m_settings;
    qint16 NewsNo = 0;
    qint16 NewsCount = 0;
    // Until the first page arrives the refresh interval counts from the program's start, so a
    // ticker started by the settings dialog after a failed first load refreshes in due time.
    QDateTime LastFetch = Clock::now();
    bool WindowShown = false;
    float BarHeight = 0;
    qint32 ScrollOffset = 0;

    QString m_baseUrl;
    SingleInstance m_instance;
    HeadlineTree *m_tree;
    TrayService *m_tray;
    WindowDrag m_drag{this};
    std::unique_ptr<Form2> m_form2; // created by its first opening; no owner window
    std::unique_ptr<AboutBox> m_about;
    bool m_labelShown = false; // the label's visibility as the tick leaves it
    LoadRetry m_retry;
    SmoothSteps m_smooth;
    bool m_pointerOnBar = false;   // the ticker stands meanwhile when the option asks for it
    int m_wheelDelta = 0;          // wheel turns not yet a whole notch
    bool m_emptyFetch = false;     // the last page had no headline: its notice stays on the bar
    bool m_loadErrorShown = false; // a load-error box is open
    SourceFetch *m_sourceFetch = nullptr; // made by the first fetch of a sources list
    MergedSources m_lastSources;          // what the tree was last built from
};
