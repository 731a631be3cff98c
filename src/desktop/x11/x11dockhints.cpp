/*
 * Joins the dock's hints to the X11 calls and forwards both watchers' signals as its own.
 */
#include "x11dockhints.h"

#include <QWindow>

X11DockHints::X11DockHints() {
    connect(&m_fullScreen, &FullScreenWatch::fullScreenChanged, this,
            &DockHints::fullScreenChanged);
    connect(&m_others, &OtherDocksWatch::changed, this, &DockHints::otherDocksChanged);
}

void X11DockHints::setDockRole(QWindow *window, bool dock) {
    X11Dock::setDockType(window, dock);
}

void X11DockHints::reserveEdge(QWindow *window, const QRect &screen, const QRect &desktop,
                               int pixels, DockGeometry::DockEdge edge) {
    std::array<quint32, 12> strut{};
    if (edge != DockGeometry::DockEdge::None)
        strut = DockGeometry::strutPartial(screen, desktop, pixels, edge);
    // Nothing is sent when the strut equals the last one. The record starts as zeros, so releasing
    // an edge never reserved sends nothing; after forgetSent() a reserved strut goes out again.
    if (strut == m_strut)
        return;
    m_strut = strut;
    X11Dock::setStrut(window, strut);
}

QList<DockGeometry::OtherDock> X11DockHints::otherDocks(const QWindow *own) const {
    return m_others.docks(own ? quint32(own->winId()) : 0);
}
