// The window modes, the tray icon, loading the page and exit.
#include "app/form1.h"

#include "app/contextmenu.h"
#include "app/headlinetreeview.h"
#include "app/tickerlabel.h"
#include "app/treeviewpane.h"
#include "desktop/trayservice.h"
#include "desktop/zorder.h"
#include "headlines/headlinetree.h"
#include "platform/clock.h"
#include "platform/intervaltimer.h"
#include "platform/messagebox.h"
#include "session/newssession.h"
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
    connect(Timer1, &IntervalTimer::timeout, this, &Form1::Timer1_Timer);
    connect(m_tray, &TrayService::clicked, this, &Form1::Picture3_MouseMove);
    connect(Label1, &TickerLabel::DblClick, this, &Form1::Label1_DblClick);
    connect(TreeView1, &TreeViewPane::viewMade, this, &Form1::connectTreeView);
    connect(TreeView1, &TreeViewPane::cameIntoSight, m_session, &NewsSession::treeInSight);
    connect(m_menu, &ContextMenu::newsGetChosen, this, &Form1::mnNewsGet_Click);
    connect(m_menu, &ContextMenu::newsLookChosen, this, &Form1::Label1_DblClick);
    connect(m_menu, &ContextMenu::newsLook2Chosen, this, &Form1::TreeView1_DblClick);
    connect(m_menu, &ContextMenu::normalChosen, this, &Form1::mnNormal_Click);
    connect(m_menu, &ContextMenu::topChosen, this, &Form1::mnTop_Click);
    connect(m_menu, &ContextMenu::taskTrayChosen, this, &Form1::mnTaskTray_Click);
    connect(m_menu, &ContextMenu::configChosen, this, &Form1::mnConfig_Click);
    connect(m_menu, &ContextMenu::versionChosen, this, &Form1::mnVersion_Click);
    connect(m_menu, &ContextMenu::endChosen, this, &Form1::mnEnd_Click);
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

// A refresh of sources leaves the bar scrolling the headlines it has until the new tree is taken
// over; the portal page alone (about a tenth of a second) and a bar without headlines say that
// they fetch.
void Form1::mnNewsGet_Click() {
    m_firstFetchWaits = false;
    m_pointsToSources = false;
    if (refreshesInPlace()) {
        m_ticker.refreshStarted(Clock::now());
        m_session->fetch();
        return;
    }
    Timer1->setInterval(0);
    m_smooth.stop();
    setCaption(fetchingCaption());
    m_session->fetch();
    CentreLabel();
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
