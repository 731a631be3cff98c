/*
 * Passes dock hints to the window manager over Qt's own X connection and watches whether the
 * active window is full screen on one screen. The X11Dock functions set properties on the caller's
 * window and keep no state. The watcher is driven by property events: a change of the active
 * window makes it follow the new one, and a change of that window's state makes it judge again.
 * Both paths end in a comparison with the last answer, so the signal goes out only on a change.
 * Without xcb, or without a connection, the calls return early.
 */
#include "x11dock.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

#ifdef MORIWA_HAVE_XCB
#include "desktop/x11/xcbcalls.h"

#include <algorithm>
#endif

#ifdef MORIWA_HAVE_XCB
namespace {

using namespace XcbCalls;

// Qt's own value for a dock in the window-type property its xcb window reads (QXcbWindow::Dock).
constexpr int QtXcbDockType = 0x000004;
const char *const QtXcbWindowTypeProperty = "_q_xcb_wm_window_type";
constexpr uint32_t MaxStates = 64; // a state list is a handful of atoms

} // namespace
#endif

namespace X11Dock {

bool available() {
#ifdef MORIWA_HAVE_XCB
    return connection() != nullptr;
#else
    return false;
#endif
}

void setDockType(QWindow *window, bool dock) {
#ifdef MORIWA_HAVE_XCB
    if (!window || !available())
        return;
    if (dock)
        window->setProperty(QtXcbWindowTypeProperty, QtXcbDockType);
    else
        window->setProperty(QtXcbWindowTypeProperty, QVariant());
    // Qt writes the window type whenever the flags change, reading the property then; a flag
    // set and cleared again makes it write the type now and leaves the window as it was.
    const Qt::WindowFlags flags = window->flags();
    // Flipped rather than set, so the flags differ from the current ones whether or not the window
    // already had this flag.
    window->setFlags(flags ^ Qt::WindowDoesNotAcceptFocus);
    window->setFlags(flags);
#else
    Q_UNUSED(window);
    Q_UNUSED(dock);
#endif
}

void setStrut(QWindow *window, const std::array<quint32, 12> &strut) {
#ifdef MORIWA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!window || !c)
        return;
    // winId() creates the native window when there is none yet, so the properties have something
    // to sit on.
    const auto id = xcb_window_t(window->winId());
    const xcb_atom_t partial = atom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t plain = atom(c, "_NET_WM_STRUT");
    const bool none = std::all_of(strut.begin(), strut.end(), [](quint32 v) { return v == 0; });
    if (none) {
        xcb_delete_property(c, id, partial);
        xcb_delete_property(c, id, plain);
    } else {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, partial, XCB_ATOM_CARDINAL, 32, 12,
                            strut.data());
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, plain, XCB_ATOM_CARDINAL, 32, 4,
                            strut.data());
    }
    // xcb only queues these requests; without the flush they could wait until something else
    // writes to the connection.
    xcb_flush(c);
#else
    Q_UNUSED(window);
    Q_UNUSED(strut);
#endif
}

} // namespace X11Dock

FullScreenWatch::FullScreenWatch(QObject *parent)
    : QObject(parent) {}

// An empty rectangle takes the event filter out and gives back the event masks. If a window was
// counted as full screen, listeners still connected hear false once more.
FullScreenWatch::~FullScreenWatch() {
    watch(QRect());
}

// May be called again at any time. The filter and the root window's events are switched only when
// watching starts or stops, so the count kept by hearEvents stays balanced; a new rectangle while
// watching only judges the active window afresh.
void FullScreenWatch::watch(const QRect &screen) {
#ifdef MORIWA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Asked for on first use and then kept. A failed lookup leaves zero, so the next call asks
    // again.
    if (!m_atoms[ActiveWindow]) {
        m_atoms[ActiveWindow] = atom(c, "_NET_ACTIVE_WINDOW");
        m_atoms[State] = atom(c, "_NET_WM_STATE");
        m_atoms[FullScreen] = atom(c, "_NET_WM_STATE_FULLSCREEN");
    }
    m_screen = screen;
    const bool on = !screen.isEmpty();
    if (on != m_filtering) {
        m_filtering = on;
        if (on)
            QCoreApplication::instance()->installNativeEventFilter(this);
        else
            QCoreApplication::instance()->removeNativeEventFilter(this);
        if (on)
            hearEvents(c, rootWindow(c), XCB_EVENT_MASK_PROPERTY_CHANGE);
        else
            stopHearingEvents(c, rootWindow(c), XCB_EVENT_MASK_PROPERTY_CHANGE);
    }
    if (!on) {
        follow(0);
        // The member is assigned before the slots run, so isFullScreen() already gives the new
        // value inside them.
        if (m_fullScreen)
            Q_EMIT fullScreenChanged(m_fullScreen = false);
        return;
    }
    // Read after the root's events are on: a change of active window in between either shows in
    // this read or arrives as an event.
    followActive();
#else
    Q_UNUSED(screen);
#endif
}

void FullScreenWatch::followActive() {
#ifdef MORIWA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const auto active = readProperty(c, rootWindow(c), m_atoms[ActiveWindow], XCB_ATOM_WINDOW, 1);
    // No value counts as window 0, which follows nothing. follow() must come before evaluate(),
    // which reads m_active.
    follow(active.empty() ? 0 : active.front());
    evaluate();
#endif
}

// Moves the property events from the old window to the new one. Returning early for the same
// window keeps one hearEvents to one stopHearingEvents.
void FullScreenWatch::follow(quint32 window) {
#ifdef MORIWA_HAVE_XCB
    xcb_connection_t *c = connection();
    if (!c || window == m_active)
        return;
    if (m_active)
        stopHearingEvents(c, m_active, XCB_EVENT_MASK_PROPERTY_CHANGE);
    m_active = window;
    if (m_active)
        hearEvents(c, m_active, XCB_EVENT_MASK_PROPERTY_CHANGE);
#else
    Q_UNUSED(window);
#endif
}

void FullScreenWatch::evaluate() {
#ifdef MORIWA_HAVE_XCB
    xcb_connection_t *c = connection();
    bool fullScreen = false;
    if (c && m_active && !m_screen.isEmpty()) {
        const auto states = readProperty(c, m_active, m_atoms[State], XCB_ATOM_ATOM, MaxStates);
        // The centre decides which screen a window belongs to. With a watched screen of 1920x1080
        // at 0,0, a full-screen window of that size at 1920,0 has its centre at x 2879 and does
        // not count.
        if (std::find(states.begin(), states.end(), m_atoms[FullScreen]) != states.end())
            fullScreen = m_screen.contains(frameOf(c, m_active).center());
    }
    if (fullScreen != m_fullScreen)
        Q_EMIT fullScreenChanged(m_fullScreen = fullScreen);
#endif
}

// Returns false on every path, so Qt still handles the events looked at here.
bool FullScreenWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
#ifdef MORIWA_HAVE_XCB
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks an event sent by another client; it is masked off so that such events
    // count too.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    if (change->atom == m_atoms[ActiveWindow])
        followActive();
    else if (change->window == m_active && change->atom == m_atoms[State])
        evaluate();
#else
    Q_UNUSED(eventType);
    Q_UNUSED(message);
#endif
    return false;
}
