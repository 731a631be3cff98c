#pragma once

#include "app/bardock.h"
#include "app/contextmenu.h"
#include "app/smoothsteps.h"
#include "app/windowdrag.h"
#include "desktop/trayservice.h"
#include "dialogs/settingsdialoghost.h"
#include "dialogs/welcomewindow.h"
#include "platform/clock.h"
#include "platform/singleinstance.h"
#include "session/noticepolicy.h"
#include "settings/settings.h"
#include "settings/settingstarget.h"
#include "ticker/ticker.h"
#include "ticker/tickerbar.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class AboutBox;
class HeadlineNotices;
struct AccountEntry;
class NewsSession;
class PasswordDialog;
struct SplitResult;
class Form2;
class HeadlineTree;
class HeadlineTreeView;
class TreeViewPane;
class IntervalTimer;
class PageLoader;
class ProgressLine;
class QPushButton;
class TickerLabel;
struct TreeNode;

// The bar window: owns every control, the headline tree, the timer, the page loader, the tray
// icon and the menu, and draws what the news session (NewsSession) fetches. Geometry lives in the
// widgets (pixels) and is read and written in twips. Where feeds are added, and the notices of a
// portal page without headlines and of one that did not load, which also say it.
inline const QString FeedsHint = QStringLiteral("設定 → ソース でフィードを追加できます");
inline const QString NoHeadlinesFromPortal =
    QStringLiteral("見出しがありません（") + FeedsHint + u'）';
inline const QString PortalNotLoaded = QStringLiteral("データ取得できません（") + FeedsHint + u'）';
// The notice of a round without headlines where accounts wait for their password, which a
// double-click asks for.
inline const QString NoHeadlinesUntilPassword =
    QStringLiteral("見出しがありません（パスワードが必要です。ダブルクリックで入力）");

class Form1 : public QWidget,
              public SettingsTarget,
              public TickerBar,
              public SettingsDialogHost,
              private DockHost {
    Q_OBJECT
public:
    explicit Form1(const QString &baseUrl, QWidget *parent = nullptr);
    ~Form1() override;

    // Start-up. False when another copy already runs: the caller then ends the program.
    bool Load();

    // The menu's commands (mn items), called by the menu, the tray and the keys.
    void mnNormal_Click();   // 標準: a normal window
    void mnTop_Click();      // 最前面: stays on top
    void mnTaskTray_Click(); // タスクトレイ: hidden into the tray
    void mnNewsGet_Click();  // 最新ニュース読み込み: fetch now
    void mnEnd_Click();      // 終了: save and end
    void mnConfig_Click();   // 設定..: the settings dialog

    // A click on the tray icon (Picture3 is the tray's receiver).
    void Picture3_MouseMove(TrayService::Click click);

    // One tick of Timer1, the ticker's timer.
    void Timer1_Timer();

    // The mouse on the bar: Label1 is the ticker label, Command1 the list's ▼/▲ button.
    void Label1_MouseDown(Qt::MouseButton button);
    void Command1_MouseDown(Qt::MouseButton button);
    void Label1_DblClick();    // opens the headline shown
    void TreeView1_DblClick(); // opens the headline selected in the list

    const TrayService *tray() const { return m_tray; }
    HeadlineTree *tree() const { return m_tree; }
    // The headlines' notifications: the rules say which headlines they tell of (setWanted).
    HeadlineNotices &notices() const { return *m_notices; }
    Form2 *settingsDialog() const { return m_form2.get(); }
    AboutBox *aboutBox() const { return m_about.get(); }
    WelcomeWindow *welcomeWindow() const { return m_welcome.get(); } // while it is shown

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

    // The notify codes of TrayIcon().
    static constexpr int NIM_ADD = 0;
    static constexpr int NIM_DELETE = 2;

    void ApplyTickerFont(); // the ticker font from Settings.Font; sets BarHeight
    void LayOutBar();       // places the label, the button, the list and the handles
    void CentreLabel();     // the label centred on the bar ("ニュース取得中")
    void TrayIcon(int message);
    void mnVersion_Click(); // ﾊﾞｰｼﾞｮﾝ情報..: the about box
    void TreeView1_NodeClick(TreeNode *node);
    void TreeView1_MouseDown(Qt::MouseButton button);
    void Picture1_MouseMove(); // the right-hand resize handle; the cursor's position decides
    void Picture2_MouseMove(); // the list's height handle under it
    WindowState windowState() const;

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
    QString barScreenName() const override;
    QList<HeadlineSample> currentHeadlines() const override;
    QStringList ruleSourceNames() const override;
    bool notificationsAvailable() const override;

    // DockHost, and the docked bar (form1dock.cpp).
    void placeWindow(const QRect &geometry, DockGeometry::DockEdge edge) override;
    int barPixels() const override;
    void stepAside(bool aside) override;
    void applyDock();
    bool isDocked() const;
    void refitDock();
    int scrollTopPixels() const; // the list handle's top in the free bar's order of the parts
    void arrangeParts(DockGeometry::DockEdge edge, int scrollTop);

    void setWindowShown(bool shown);
    void showInMode(ContextMenu::Mode mode);
    void createControls();
    void connectEvents();
    void connectMouse();
    void connectTreeView(HeadlineTreeView *view);
    void beginDrag(const QPoint &cursor);
    void followDrag(QEvent *event);
    void toggleList();
    void fitListToBar();
    void fitToScreen();
    static QList<QRect> availableAreas();
    void keepOnScreen();
    void placeBottomHandleUnderList();
    static QString fetchingCaption();
    void setBackColour(QWidget *widget, qint32 bgr);
    void setBarColour(qint32 bgr);
    void layOutListHeight();
    void applyOpacity();
    void glideToNextTick();
    void popupTreeMenu(const QPoint &at);
    void setTwipsGeometry(QWidget *widget, double left, double top, double width, double height);
    bool saveSettings(QString *error);
    void readSettings();

    // The news session's rounds on the bar (form1news.cpp).
    void createSession();
    bool treeIsUnseen() const;
    bool refreshesInPlace() const;
    void takeFetch(const SplitResult &result);
    void showNoHeadlines();
    void showError();
    void WebBrowser1_NavigateError(bool tell);
    void askPasswords();
    void passwordGiven(const AccountEntry &entry, const QString &password);
    bool isPasswordCategory(const TreeNode *node) const;
    void showPortalFailure();
    void dropNoticeRoot();

    // The first start: the welcome, and the first fetch after it (form1welcome.cpp).
    void startFirstFetch();
    void showWelcome();
    void welcomeChosen(WelcomeWindow::Choice choice);
    void openSourcesTab();
    void fetchIfFirstWaits();
    void showProgress(qsizetype done, qsizetype total);
    void endProgress();
    bool applyNewsSources(const AppliedValues &edits, QString *error, bool *fetched);
    void createNotices();
    void followNotifyRules();
    void applyDoNotDisturb();
    void mnDoNotDisturb_Click(bool on); // 通知しない: the do-not-disturb switch
    void openNoticed(const NoticePolicy::Target &target);
    void showNoticedList();
    // The rules (form1rules.cpp): as the file has them, or as edited when it could not be written.
    void appliedRules(AppliedValues &values) const;
    bool applyRules(const QList<Rule> &edited, QString *error, bool *changed);

    // Controls.
    TickerLabel *Label1;     // the ticker label: "【 category】title" scrolling through the bar
    QPushButton *Command1;   // the list's drop-down button, "▼" closed and "▲" open
    QWidget *Picture1;       // the resize handle at the bar's right end (the window's width)
    QWidget *Picture2;       // the handle under the open list (the list's height)
    TreeViewPane *TreeView1; // the headline list; its tree view is made when it first shows
    IntervalTimer *Timer1;   // the ticker's timer; interval 0 stops it
    PageLoader *WebBrowser1; // loads the portal page (and, through the session, the sources)
    ContextMenu *m_menu;     // mnMenu and its items
    ProgressLine *m_progressLine; // a long round's progress along the bar's lower edge

    // State.
    Settings m_settings;
    Ticker m_ticker; // NewsNo, NewsCount, ScrollOffset, LastFetch
    NewsSession *m_session = nullptr;
    HeadlineNotices *m_notices = nullptr;
    bool m_notifyWanted = false; // a rule asks for notifications
    bool WindowShown = false;    // the bar is shown (not hidden into the tray)
    float BarHeight = 0;         // twips: the ticker label's height + 30

    QString m_baseUrl;
    SingleInstance m_instance;
    HeadlineTree *m_tree;
    TrayService *m_tray;
    WindowDrag m_drag{this};
    std::unique_ptr<Form2> m_form2; // created by its first opening; no owner window
    std::unique_ptr<AboutBox> m_about;
    // Rules the dialog handed over that the rules file could not take: kept for the next opening
    // and the next save.
    std::optional<QList<Rule>> m_unsavedRules;
    QString m_rulesSaveError;
    bool m_labelShown = false; // the label's visibility as the tick leaves it
    QString m_tipCaption;      // the caption whose headline's tip the label shows
    SmoothSteps m_smooth;
    bool m_pointerOnBar = false;     // the ticker stands meanwhile when the option asks for it
    int m_wheelDelta = 0;            // wheel turns not yet a whole notch
    bool m_emptyFetch = false;       // the last page had no headline: its notice stays on the bar
    bool m_loadErrorShown = false;   // a load-error box is open
    std::unique_ptr<BarDock> m_dock; // made when the settings are first applied
    bool m_steppedAside = false;     // hidden for a full-screen window
    DockGeometry::DockEdge m_partsEdge = DockGeometry::DockEdge::None; // the parts' order
    QHash<QString, QPointer<PasswordDialog>> m_passwordDialogs;        // open ones, by account key

    // The first start, and the bar that says where feeds are added.
    std::unique_ptr<WelcomeWindow> m_welcome; // until a way is chosen
    bool m_firstFetchWaits = false;           // for the settings dialog the welcome opened to close
    bool m_pointsToSources = false; // the bar says where feeds are added; a double-click opens it
    bool m_noticeRoot = false;      // the tree's one node: the notice of a portal not loaded
};
