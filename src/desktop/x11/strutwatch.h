#pragma once

#include "desktop/dockgeometry.h"

#include <QAbstractNativeEventFilter>
#include <QList>
#include <QObject>
#include <array>
#include <map>
#include <vector>

// Follows the strips that the window manager's clients keep free (_NET_WM_STRUT_PARTIAL, or the
// older _NET_WM_STRUT): the clients of _NET_CLIENT_LIST, read again when the list changes, when
// one of them changes its strut, and when the work area changes. Without an X server it holds
// nothing.
//
// The clients' own struts rather than _NET_WORKAREA: the work area is one rectangle for every
// monitor together, already less the bar's own strip, which cannot be told from a panel's
// beside it once they meet.
class StrutWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    static constexpr uint32_t MaxClients = 4096; // of _NET_CLIENT_LIST, read at most

    explicit StrutWatch(QObject *parent = nullptr);
    ~StrutWatch() override;

    void watch(bool on);
    // Every client's strut but that of the window `except`.
    QList<DockGeometry::Strut> struts(quint32 except) const;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void changed();

private:
    enum Atom { ClientList, WorkArea, StrutPartial, StrutPlain, AtomCount };

    void start();
    void stop();
    bool followClients();
    bool readStruts();
    bool readStrut(quint32 window);
    DockGeometry::Strut strutOf(quint32 window) const;

    std::array<quint32, AtomCount> m_atoms{};
    std::vector<quint32> m_clients;                  // whose property changes are heard
    std::map<quint32, DockGeometry::Strut> m_struts; // of the clients that keep a strip
    bool m_on = false;
};
