// The window modes, the tray icon, loading the page and exit.
#include "app/form1.h"

#include "app/contextmenu.h"
#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include "app/treeviewpane.h"
#include "desktop/trayservice.h"
#include "desktop/zorder.h"
#include "feeds/retryafter.h"
#include "headlines/headlinetree.h"
#include "headlines/splitsource.h"
#include "net/pageloader.h"
#include "platform/clock.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "platform/processtuning.h"
#include "settings/settingsfile.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <cstdio>

// The list's view is made when the list first opens.
void Form1::connectTreeView(HeadlineTreeView *view) {
    connect(view, &HeadlineTreeView::DblClick, this, &Form1::TreeView1_DblClick);
    connect(view, &HeadlineTreeView::NodeClick, this, &Form1::TreeView1_NodeClick);
    connect(view, &HeadlineTreeView::EnterPressed, this, &Form1::TreeView1_DblClick);
    connect(view, &HeadlineTreeView::MenuRequested, this, &Form1::popupTreeMenu);
    connect(view, &HeadlineTreeView::MouseDown, this, &Form1::TreeView1_MouseDown);
}

void Form1::connectEvents() {
    connect(WebBrowser1, &PageLoader::DocumentComplete, this, &Form1::WebBrowser1_DocumentComplete);
    connect(WebBrowser1, &PageLoader::NavigateError, this, &Form1::WebBrowser1_NavigateError);
    connect(Timer1, &IntervalTimer::timeout, this, &Form1::Timer1_Timer);
    connect(m_tray, &TrayService::clicked, this, &Form1::Picture3_MouseMove);
    connect(Label1, &TickerLabel::DblClick, this, &Form1::Label1_DblClick);
    connect(TreeView1, &TreeViewPane::viewMade, this, &Form1::connectTreeView);
    connect(TreeView1, &TreeViewPane::cameIntoSight, this, &Form1::restoreDroppedTree);
    connect(m_menu, &ContextMenu::newsGetChosen, this, &Form1::mnNewsGet_Click);
    connect(m_menu, &ContextMenu::newsLookChosen, this, &Form1::Label1_DblClick);
    connect(m_menu, &ContextMenu::newsLook2Chosen, this, &Form1::TreeView1_DblClick);
    connect(m_menu, &ContextMenu::normalChosen, this, &Form1::mnNormal_Click);
    connect(m_menu, &ContextMenu::topChosen, this, &Form1::mnTop_Click);
    connect(m_menu, &ContextMenu::taskTrayChosen, this, &Form1::mnTaskTray_Click);
    connect(m_menu, &ContextMenu::configChosen, this, &Form1::mnConfig_Click);
    connect(m_menu, &ContextMenu::versionChosen, this, &Form1::mnVersion_Click);
    connect(m_menu, &ContextMenu::endChosen, this, &Form1::mnEnd_Click);
    connect(&m_retry, &LoadRetry::retryDue, this, &Form1::mnNewsGet_Click);
    connect(&m_smooth, &SmoothSteps::step, this, [this](int left) { Label1->moveCaption(left); });
    // With the notification area gone, a window hidden into it comes back as it was.
    connect(m_tray, &TrayService::availabilityLost, this, [this] { setWindowShown(true); });
    connectMouse();
}

void Form1::TrayIcon(int message) {
    if (message == NIM_ADD)
        m_tray->add();
    else if (message == NIM_DELETE)
        m_tray->remove();
}

// Every way of showing or hiding the bar: the window modes, the tray icon's toggle, the loss of
// the notification area. While hidden into the tray, the window watches that the tray stays.
void Form1::setWindowShown(bool shown) {
    WindowShown = shown;
    setVisible(shown);
    m_tray->watchAvailability(!shown);
}

void Form1::showInMode(ContextMenu::Mode mode) {
    setWindowShown(true);
    ZOrder::setTopmost(this, mode == ContextMenu::Mode::Top);
    m_menu->markMode(mode);
}

void Form1::mnNormal_Click() {
    showInMode(ContextMenu::Mode::Normal);
}

void Form1::mnTop_Click() {
    showInMode(ContextMenu::Mode::Top);
}

void Form1::mnTaskTray_Click() {
    setWindowShown(false);
}

void Form1::Picture3_MouseMove(TrayService::Click click) {
    if (click == TrayService::Click::LeftButton)
        setWindowShown(!WindowShown);
    else if (click == TrayService::Click::RightButton)
        m_menu->popup(EntryPoint::Tray);
}

void Form1::mnNewsGet_Click() {
    Timer1->setInterval(0);
    m_smooth.stop();
    setCaption(fetchingCaption());
    fetchNews();
    CentreLabel();
}

void Form1::WebBrowser1_DocumentComplete() {
    m_fromPortal = true;
    takeFetch(SplitSource(WebBrowser1->bodyHtml(), m_baseUrl, m_settings, *m_tree));
    ProcessTuning::releaseFreeMemory(); // the page's text and its pieces are gone now
}

// What a fetch that brought a tree leaves: the counts and the time, the ticker running again,
// the end of a row of failed loads.
void Form1::takeFetch(const SplitResult &result) {
    m_ticker.NewsCount = result.NewsCount;
    m_ticker.LastFetch = result.LastFetch;
    m_ticker.fetched();
    m_tipCaption.clear(); // the headlines' summaries may have changed
    Timer1->setInterval(result.timerInterval);
    m_retry.succeeded();
    m_emptyFetch = m_ticker.NewsCount < 1;
    if (m_emptyFetch)
        showNoHeadlines();
}

// A fetch without headlines says so rather than leaving the bar blank; the tick leaves it there.
// Without a sources file it also says where feeds are added, which a double-click opens.
void Form1::showNoHeadlines() {
    setCaption(m_fromPortal ? NoHeadlinesFromPortal : QStringLiteral("見出しがありません"));
    CentreLabel();
    Label1->setVisible(true);
}

void Form1::WebBrowser1_NavigateError() {
    setCaption(QStringLiteral("エラー"));
    CentreLabel();
    Label1->setVisible(true);
    // Retries that fail again keep "エラー" on the bar without a box each time, and a box that
    // is still open is never joined by a second one.
    // A server that asked for time (429 or 503 with Retry-After) is not asked again before it.
    const auto asked = RetryAfter::secondsToWait(WebBrowser1->lastStatus(),
                                                 WebBrowser1->lastRetryAfter(), Clock::now());
    if (!m_retry.failed(asked.value_or(0)) || m_loadErrorShown)
        return;
    m_loadErrorShown = true;
    MessageBox::show(
        QStringLiteral("データ取得できません\r\nインターネットに繋がっているか確認してください"),
        MessageBox::Icon::Critical);
    m_loadErrorShown = false;
}

void Form1::closeEvent(QCloseEvent *event) {
    // The bar has no close box; a close from the system (a window manager's close key, the end
    // of the session) leaves the way the exit command does, so the settings are kept.
    event->ignore();
    mnEnd_Click();
}

namespace {

// Marks no save could write go with the run; the boxes told of the failures as they came, and
// this says what they cost in the end.
void tellUnsavedMarks(const UnsavedReadMarks &marks) {
    if (marks.isEmpty())
        return;
    const QString note =
        QStringLiteral("moriwa: the read marks of %1 headlines could not be saved; they end "
                       "with this run\n")
            .arg(marks.count());
    std::fputs(note.toLocal8Bit().constData(), stderr);
}

} // namespace

void Form1::mnEnd_Click() {
    tellUnsavedMarks(m_tree->unsavedMarks());
    QString error;
    const bool saved = saveSettings(&error);
    TrayIcon(NIM_DELETE);
    hide();
    if (!saved)
        MessageBox::show(SettingsFile::saveFailedMessage(error), MessageBox::Icon::Critical);
    QCoreApplication::exit(0);
}
