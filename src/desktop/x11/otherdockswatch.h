#pragma once

#include "desktop/dockgeometry.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <array>
#include <map>
#include <vector>

// Follows the other docks: the window manager's clients (_NET_CLIENT_LIST) that keep a strip
// free (_NET_WM_STRUT_PARTIAL, or the older _NET_WM_STRUT), with their windows' places. They
// are read again when the list changes, when a client changes its strut or a dock moves, and
// when the work area changes. Without an X server it holds nothing.
//
// The clients' own struts rather than _NET_WORKAREA: the work area is one rectangle for every
// monitor together, already less the bar's own strip, which cannot be told from a panel's
// beside it once they meet, and it says nothing of where the docks' windows are.
class OtherDocksWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static constexpr uint32_t MaxClients = 4096; // of _NET_CLIENT_LIST, read at most

    explicit OtherDocksWatch(QObject *parent = nullptr);
    ~OtherDocksWatch() override;

    void watch(bool on);
    // Every dock but the window `except`.
    QList<DockGeometry::OtherDock> docks(quint32 except) const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void changed();

private:
    enum Atom { ClientList, WorkArea, StrutPartial, StrutPlain, AtomCount };

    void start();
    void stop();
    void hear(quint32 window);
    void stopHearing(quint32 window);
    bool followClients();
    bool readDocks();
    bool readDock(quint32 window);
    bool propertyChanged(quint32 window, quint32 atom);
    DockGeometry::Strut strutOf(quint32 window) const;

    std::array<quint32, AtomCount> m_atoms{};
    std::vector<quint32> m_clients;                     // heard, in order
    std::map<quint32, DockGeometry::OtherDock> m_docks; // the clients that keep a strip
    bool m_on = false;
};
