#include "bardock.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>

using DockGeometry::DockEdge;

BarDock::BarDock(QWidget *window, DockHost &host, std::unique_ptr<DockHints> hints)
    : m_window(window)
    , m_host(host)
    , m_hints(std::move(hints)) {
    m_window->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, &BarDock::screenRemoved);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, &BarDock::screenAdded);
    connect(m_hints.get(), &DockHints::fullScreenChanged, this, [this](bool fullScreen) {
        m_host.stepAside(fullScreen && m_hideForFullScreen && isDocked());
    });
    connect(m_hints.get(), &DockHints::otherDocksChanged, this, &BarDock::place);
}

BarDock::~BarDock() = default;

void BarDock::apply(DockEdge edge, const QString &screenName, bool hideForFullScreen) {
    m_wanted = screenName;
    m_hideForFullScreen = hideForFullScreen;
    const bool wasDocked = isDocked();
    if (!wasDocked && edge == DockEdge::None)
        return; // the free bar, untouched
    if (!wasDocked)
        m_free = m_window->geometry();
    m_edge = edge;
    // The window manager reads a window's type when it is mapped: a visible bar is mapped again.
    const bool remap = wasDocked != isDocked() && m_window->isVisible();
    if (remap)
        m_window->hide();
    if (isDocked()) {
        chooseScreen(m_window->screen());
    } else {
        follow(nullptr);
        m_freeHeld = true;
        m_host.placeWindow(m_free, DockEdge::None);
        writeStrut();
    }
    if (wasDocked != isDocked())
        writeType();
    if (remap)
        m_window->show();
    m_host.stepAside(isDocked() && m_hideForFullScreen && m_hints->isFullScreen());
}

void BarDock::refit() {
    if (isDocked() && !m_placing)
        place();
}

void BarDock::chooseScreen(QScreen *fallback) {
    const QList<QScreen *> screens = QGuiApplication::screens();
    QStringList names;
    for (const QScreen *s : screens)
        names << s->name();
    const qsizetype index = DockGeometry::chosenScreen(names, m_wanted, screens.indexOf(fallback));
    follow(index >= 0 ? screens.at(index) : QGuiApplication::primaryScreen());
    place();
}

void BarDock::follow(QScreen *screen) {
    if (m_screen == screen)
        return;
    if (m_screen)
        disconnect(m_screen, nullptr, this, nullptr);
    m_screen = screen;
    if (m_screen)
        connect(m_screen, &QScreen::geometryChanged, this, &BarDock::place);
    m_hints->watchFullScreen(m_screen ? nativeGeometry(m_screen) : QRect());
    m_hints->watchOtherDocks(m_screen != nullptr);
}

void BarDock::place() {
    if (!isDocked() || !m_screen)
        return;
    const QRect target = DockGeometry::window(logicalArea(), m_window->height(), m_edge);
    m_placing = true;
    if (m_window->geometry() != target)
        m_host.placeWindow(target, m_edge);
    m_placing = false;
    m_hints->watchFullScreen(nativeGeometry(m_screen));
    writeStrut();
}

void BarDock::writeType() {
    if (QWindow *handle = m_window->windowHandle())
        m_hints->setDockRole(handle, isDocked());
}

void BarDock::writeStrut() {
    QWindow *handle = m_window->windowHandle();
    if (!handle)
        return; // not made yet: the first showing writes it
    if (!isDocked() || !m_screen) {
        m_hints->reserveEdge(handle, {}, {}, 0, DockEdge::None);
        return;
    }
    m_hints->reserveEdge(handle, nativeArea(), nativeDesktop(), nativeBarPixels(), m_edge);
}

int BarDock::nativeBarPixels() const {
    return qRound(m_host.barPixels() * m_screen->devicePixelRatio());
}

// The part of the bar's screen that the other docks (a panel at the same edge, say) leave free:
// the bar docks there, beside them.
QRect BarDock::nativeArea() const {
    return DockGeometry::freeArea(nativeGeometry(m_screen), nativeDesktop(),
                                  m_hints->otherDocks(m_window->windowHandle()), m_edge,
                                  nativeBarPixels());
}

QRect BarDock::logicalArea() const {
    const QRect native = nativeGeometry(m_screen);
    const QRect area = nativeArea();
    const qreal ratio = m_screen->devicePixelRatio();
    const QPoint offset = area.topLeft() - native.topLeft();
    return QRect(m_screen->geometry().topLeft() +
                     QPoint(qRound(offset.x() / ratio), qRound(offset.y() / ratio)),
                 QSize(qRound(area.width() / ratio), qRound(area.height() / ratio)));
}

// Qt keeps a screen's top-left corner in the window system's pixels and scales its size.
QRect BarDock::nativeGeometry(const QScreen *screen) const {
    const QRect logical = screen->geometry();
    const qreal ratio = screen->devicePixelRatio();
    return QRect(logical.topLeft(),
                 QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
}

QRect BarDock::nativeDesktop() const {
    QRect desktop;
    for (const QScreen *s : QGuiApplication::screens())
        desktop |= nativeGeometry(s);
    return desktop;
}

void BarDock::screenRemoved(QScreen *screen) {
    if (!isDocked() || screen != m_screen)
        return;
    // Until the chosen screen returns, the bar docks on the primary one.
    follow(nullptr);
    QScreen *primary = QGuiApplication::primaryScreen();
    chooseScreen(primary != screen ? primary : nullptr);
}

void BarDock::screenAdded(QScreen *screen) {
    if (isDocked() && !m_wanted.isEmpty() && screen->name() == m_wanted)
        chooseScreen(screen);
}

bool BarDock::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_window && isDocked()) {
        // A window made anew (its first showing, or Qt recreating it) carries no hints yet.
        if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange) {
            m_hints->forgetSent();
            writeType();
            writeStrut();
        }
        // Shown while a full-screen window is active there (the first showing, the tray):
        // the bar steps aside again once the showing is over.
        if (event->type() == QEvent::Show && m_hideForFullScreen && m_hints->isFullScreen())
            QTimer::singleShot(0, m_window, [this] {
                if (isDocked() && m_hideForFullScreen && m_hints->isFullScreen())
                    m_window->hide();
            });
        // Whatever moved or resized the window, a docked bar keeps its edge.
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Move) && !m_placing)
            place();
    }
    return QObject::eventFilter(watched, event);
}
