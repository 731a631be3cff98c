/*
 * Keeps a map from client window to strut, current from X property events alone; where the windows
 * are plays no part. Switching the watch on installs a native event filter and reads the window
 * manager's client list, and the filter then sends each change of the list, the work area or a
 * client's strut to the method that reads it again. Those methods return whether the map changed,
 * which decides if changed() is sent. struts() answers from the map without a request to the
 * server.
 */
#include "strutwatch.h"

#include <QCoreApplication>

#ifdef MORIWA_HAVE_XCB
#include "desktop/x11/xcbcalls.h"

#include <algorithm>
#include <limits>
#endif

StrutWatch::StrutWatch(QObject *parent)
    : QObject(parent) {}

StrutWatch::~StrutWatch() {
    watch(false);
}

void StrutWatch::watch(bool on) {
    // Asking for the state it is already in must do nothing: a second start() would ask for the
    // same events again.
    if (on == m_on)
        return;
    m_on = on;
    if (on)
        start();
    else
        stop();
}

QList<DockGeometry::Strut> StrutWatch::struts(quint32 except) const {
    QList<DockGeometry::Strut> kept;
    // Clients without a strut are not in the map, so each entry given out keeps some strip; they
    // come in the order of window ids.
    for (const auto &[window, strut] : m_struts)
        if (window != except)
            kept << strut;
    return kept;
}

#ifdef MORIWA_HAVE_XCB

using namespace XcbCalls;

void StrutWatch::start() {
    xcb_connection_t *c = connection();
    if (!c)
        return;
    if (!m_atoms[ClientList]) {
        m_atoms[ClientList] = atom(c, "_NET_CLIENT_LIST");
        m_atoms[WorkArea] = atom(c, "_NET_WORKAREA");
        m_atoms[StrutPartial] = atom(c, "_NET_WM_STRUT_PARTIAL");
        m_atoms[StrutPlain] = atom(c, "_NET_WM_STRUT");
    }
    QCoreApplication::instance()->installNativeEventFilter(this);
    // Hearing the root comes before reading the list, so that a change between the two still
    // arrives as an event. The result of the first reading is dropped: no changed() tells of the
    // struts found at the start.
    hearProperties(c, rootWindow(c));
    followClients();
}

void StrutWatch::stop() {
    xcb_connection_t *c = connection();
    QCoreApplication::instance()->removeNativeEventFilter(this);
    if (c) {
        stopHearingProperties(c, rootWindow(c));
        for (quint32 window : m_clients)
            stopHearingProperties(c, window);
    }
    // The client list goes too, or the next start() would take these windows for known ones and
    // neither hear nor read them.
    m_clients.clear();
    m_struts.clear();
}

// The clients as the window manager lists them now: the new ones heard and read, the gone ones
// forgotten. True when a strip came or went.
bool StrutWatch::followClients() {
    xcb_connection_t *c = connection();
    std::vector<quint32> now =
        readProperty(c, rootWindow(c), m_atoms[ClientList], XCB_ATOM_WINDOW, MaxClients);
    // The list comes in the window manager's order, while the searches below and in the event
    // filter need it sorted; duplicates go so that each window is heard once.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    bool changed = false;
    for (quint32 window : m_clients)
        if (!std::binary_search(now.begin(), now.end(), window)) {
            stopHearingProperties(c, window);
            // Erasing gives 0 for a client that kept no strip, and its going is then no change.
            changed = m_struts.erase(window) > 0 || changed;
        }
    for (quint32 window : now)
        if (!std::binary_search(m_clients.begin(), m_clients.end(), window)) {
            hearProperties(c, window);
            // readStrut() stands on the left so that it runs for every new client, even once
            // `changed` is true.
            changed = readStrut(window) || changed;
        }
    m_clients = std::move(now);
    return changed;
}

bool StrutWatch::readStruts() {
    bool changed = false;
    for (quint32 window : m_clients)
        changed = readStrut(window) || changed;
    return changed;
}

// One client's strut, all zero when it keeps none. The older four values keep their whole edge.
DockGeometry::Strut StrutWatch::strutOf(quint32 window) const {
    xcb_connection_t *c = connection();
    DockGeometry::Strut strut{};
    const auto partial = readProperty(c, window, m_atoms[StrutPartial], XCB_ATOM_CARDINAL, 12);
    // The full form is used only when all its values are there; otherwise the older property is
    // tried.
    if (partial.size() == strut.size()) {
        std::copy(partial.begin(), partial.end(), strut.begin());
        return strut;
    }
    const auto plain = readProperty(c, window, m_atoms[StrutPlain], XCB_ATOM_CARDINAL, 4);
    if (plain.size() != 4)
        return strut;
    std::copy(plain.begin(), plain.end(), strut.begin());
    // Only the odd places from 5 on are ends of a strip's span; the starts between them stay 0. A
    // plain 40, 0, 0, 0 thus keeps 40 pixels at the left edge over its whole height.
    for (size_t end = 5; end < strut.size(); end += 2)
        strut[end] = std::numeric_limits<quint32>::max();
    return strut;
}

// True when the client's strut changed.
bool StrutWatch::readStrut(quint32 window) {
    const DockGeometry::Strut strut = strutOf(window);
    const auto found = m_struts.find(window);
    // A client missing from the map counts as one with an all-zero strut, so one comparison covers
    // both cases.
    if (strut == (found != m_struts.end() ? found->second : DockGeometry::Strut{}))
        return false;
    // `found` points at an entry here: had there been none, the zero strut would have compared
    // equal above and returned.
    if (strut == DockGeometry::Strut{})
        m_struts.erase(found);
    else
        m_struts[window] = strut;
    return true;
}

bool StrutWatch::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (eventType != "xcb_generic_event_t")
        return false;
    const auto *event = static_cast<xcb_generic_event_t *>(message);
    // The mask drops the bit that marks an event as sent by another client, so that both kinds
    // compare equal.
    if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY || !connection())
        return false;
    const auto *change = reinterpret_cast<const xcb_property_notify_event_t *>(event);
    bool changed = false;
    if (change->window == rootWindow(connection())) {
        if (change->atom == m_atoms[ClientList])
            changed = followClients();
        else if (change->atom == m_atoms[WorkArea])
            changed = readStruts();
    } else if (change->atom == m_atoms[StrutPartial] || change->atom == m_atoms[StrutPlain]) {
        // Property events of windows that are not listed clients also pass through the filter and
        // are left alone.
        if (std::binary_search(m_clients.begin(), m_clients.end(), change->window))
            changed = readStrut(change->window);
    }
    if (changed)
        Q_EMIT this->changed();
    return false;
}

#else

// Without XCB the watch only notes whether it is on, and struts() gives an empty list.
void StrutWatch::start() {}
void StrutWatch::stop() {}

bool StrutWatch::nativeEventFilter(const QByteArray &, void *, qintptr *) {
    return false;
}

#endif
