/*
 * Keeps a map of the clients that hold a strut, with their frames, current from X events.
 * Switching the watch on installs a native event filter, asks for the root window's property
 * changes and reads the client list; from then on the filter passes each relevant event to a
 * reading method whose result says whether the map changed, and changed() is sent only then.
 * docks() answers from that map without asking the server. Built without XCB, the map stays empty.
 */
#include "otherdockswatch.h"

#include <QCoreApplication>

#ifdef MORIWA_HAVE_XCB
#include "desktop/x11/xcbcalls.h"

#include <algorithm>
#include <limits>
#endif

OtherDocksWatch::OtherDocksWatch(QObject *parent)
    : QObject(parent) {}

OtherDocksWatch::~OtherDocksWatch() {
    // Takes the event filter out and gives up the clients' events while the members are still
    // there; does nothing if the watch is off.
    watch(false);
}

void OtherDocksWatch::watch(bool on) {
    if (on == m_on)
        return;
    m_on = on;
    if (on)
        start();
    else
        stop();
}

QList<DockGeometry::OtherDock> OtherDocksWatch::docks(quint32 except) const {
    QList<DockGeometry::OtherDock> docks;
    // The order is that of the window ids, not of stacking or place. An `except` of 0 leaves
    // nothing out, since no X window has that id.
    for (const auto &[window, dock] : m_docks)
        if (window != except)
            docks << dock;
    return docks;
}

#ifdef MORIWA_HAVE_XCB

using namespace XcbCalls;

void OtherDocksWatch::start() {
    xcb_connection_t *c = connection();
    if (!c)
        return;
    // Atoms stay the same as long as the X server runs, so they survive stop() and a later
    // start(); the first one stands for all four.
    if (!m_atoms[ClientList]) {
        m_atoms[ClientList] = atom(c, "_NET_CLIENT_LIST");
        m_atoms[WorkArea] = atom(c, "_NET_WORKAREA");
        m_atoms[StrutPartial] = atom(c, "_NET_WM_STRUT_PARTIAL");
        m_atoms[StrutPlain] = atom(c, "_NET_WM_STRUT");
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    // The root is heard before the list is read: a client that appears in between then still
    // brings a property event. The first reading sends no changed(), so whoever starts the watch
    // asks docks() for the starting state.
    hearEvents(c, rootWindow(c), XCB_EVENT_MASK_PROPERTY_CHANGE);
    followClients();
}

// A client's strut changes and its moves (ConfigureNotify, real or the window manager's own).
void OtherDocksWatch::hear(quint32 window) {
    xcb_connection_t *c = connection();
    hearEvents(c, window, XCB_EVENT_MASK_PROPERTY_CHANGE);
    hearEvents(c, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

void OtherDocksWatch::stopHearing(quint32 window) {
    xcb_connection_t *c = connection();
    stopHearingEvents(c, window, XCB_EVENT_MASK_PROPERTY_CHANGE);
    stopHearingEvents(c, window, XCB_EVENT_MASK_STRUCTURE_NOTIFY);
}

void OtherDocksWatch::stop() {
    xcb_connection_t *c = connection();
    if (QCoreApplication *app = QCoreApplication::instance()) // else gone at the program's end
        app->removeNativeEventFilter(this);
    if (c) {
        stopHearingEvents(c, rootWindow(c), XCB_EVENT_MASK_PROPERTY_CHANGE);
        for (quint32 window : m_clients)
            stopHearing(window);
    }
    // With both emptied, the next start() finds every client new, and hears and reads each again.
    m_clients.clear();
    m_docks.clear();
}

// The clients as the window manager lists them now: the new ones heard and read, the gone ones
// forgotten. True when a dock came or went.
bool OtherDocksWatch::followClients() {
    xcb_connection_t *c = connection();
    std::vector<quint32> now =
        readProperty(c, rootWindow(c), m_atoms[ClientList], XCB_ATOM_WINDOW, MaxClients);
    // The binary searches here and in propertyChanged() need a sorted list, and a window listed
    // twice would be heard twice: 7, 3, 7 becomes 3, 7.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    bool changed = false;
    for (quint32 window : m_clients)
        if (!std::binary_search(now.begin(), now.end(), window)) {
            stopHearing(window);
            // Only a window that was a dock counts as a change. Going from clients 3, 7 to 7, 9
            // drops 3, reads 9 and leaves 7 alone.
            changed = m_docks.erase(window) > 0 || changed;
        }
    for (quint32 window : now)
        if (!std::binary_search(m_clients.begin(), m_clients.end(), window)) {
            hear(window);
            // Heard first, then read, so a strut set in between is not missed. The call stands
            // before `|| changed` because the short circuit would otherwise skip reading the
            // remaining clients after the first change.
            changed = readDock(window) || changed;
        }
    m_clients = std::move(now);
    return changed;
}

bool OtherDocksWatch::readDocks() {
    bool changed = false;
    for (quint32 window : m_clients)
        changed = readDock(window) || changed;
    return changed;
}

// One client's strut, all zero when it keeps none. The older four values keep their whole edge.
DockGeometry::Strut OtherDocksWatch::strutOf(quint32 window) const {
    xcb_connection_t *c = connection();
    DockGeometry::Strut strut{};
    const auto partial = readProperty(c, window, m_atoms[StrutPartial], XCB_ATOM_CARDINAL, 12);
    if (partial.size() == strut.size()) {
        std::copy(partial.begin(), partial.end(), strut.begin());
        return strut;
    }
    const auto plain = readProperty(c, window, m_atoms[StrutPlain], XCB_ATOM_CARDINAL, 4);
    // Any other count than four is taken as no strut at all.
    if (plain.size() != 4)
        return strut;
    std::copy(plain.begin(), plain.end(), strut.begin());
    // After the four widths come start and end pairs, one for each edge. The starts at 4, 6, 8 and
    // 10 stay 0 and the ends at 5, 7, 9 and 11 become the largest value, so a plain 0, 0, 30, 0
    // keeps 30 pixels along the whole top edge.
    for (size_t end = 5; end < strut.size(); end += 2)
        strut[end] = std::numeric_limits<quint32>::max();
    return strut;
}

// The client as a dock, or none when it keeps no strip. True when that changed.
bool OtherDocksWatch::readDock(quint32 window) {
    const DockGeometry::Strut strut = strutOf(window);
    const auto found = m_docks.find(window);
    if (strut == DockGeometry::Strut{}) {
        if (found == m_docks.end())
            return false;
        m_docks.erase(found);
        return true;
    }
    // Asked for only once a strut is found, which spares ordinary windows the call.
    const QRect frame = frameOf(connection(), window);
    // A move alone counts as a change, as the frame is part of what docks() hands out; an event
    // that leaves strut and frame as they were does not.
    if (found != m_docks.end() && found->second.strut == strut && found->second.window == frame)
        return false;
    m_docks[window] = {strut, frame};
    return true;
}

// True when the change made or ended a dock, or changed one's strip.
bool OtherDocksWatch::propertyChanged(quint32 window, quint32 atom) {
    if (window == rootWindow(connection())) {
        if (atom == m_atoms[ClientList])
            return followClients();
        // The work area does not tell which client altered it, so all are read again.
        return atom == m_atoms[WorkArea] && readDocks();
    }
    const bool strut = atom == m_atoms[StrutPartial] || atom == m_atoms[StrutPlain];
    // The filter also sees property events of windows outside the list, such as Qt's own, and
    // these are passed over.
    return strut && std::binary_search(m_clients.begin(), m_clients.end(), window) &&
           readDock(window);
}

bool OtherDocksWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit marks events sent by another client, as window managers do when they move a
    // window: 0x96 becomes 0x16, which is ConfigureNotify.
    const auto type = event->response_type & 0x7F;
    bool changed = false;
    if (type == XCB_CONFIGURE_NOTIFY) {
        const auto window = reinterpret_cast<const xcb_configure_notify_event_t *>(event)->window;
        // Ordinary windows move often; looking in the map first keeps their moves from costing a
        // request. The event's own coordinates are not used, as readDock() asks for the frame
        // anew.
        if (m_docks.count(window))
            changed = readDock(window);
    } else if (type == XCB_PROPERTY_NOTIFY && connection()) {
        const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
        changed = propertyChanged(change->window, change->atom);
    }
    // The local variable hides the signal of the same name, hence `this->`. Returning false
    // afterwards leaves the event to Qt, which needs it for its own windows.
    if (changed)
        Q_EMIT this->changed();
    return false;
}

#else

void OtherDocksWatch::start() {}
void OtherDocksWatch::stop() {}

bool OtherDocksWatch::nativeEventFilter(const QByteArray &, void *, qintptr *) {
    return false;
}

#endif
