#pragma once

#include "desktop/dockgeometry.h"

#include <QObject>
#include <QRect>
#include <memory>

class QWindow;

// What a window system does for a docked bar: it gives the window a dock's role, keeps a strip
// at the screen's edge free of other windows, and says when a full-screen window is active on
// the bar's screen. Where the bar docks, and when it steps aside, is the dock's policy
// (BarDock); each window system that can do these things has a folder of its own (x11/), and
// where none can, every call does nothing and nothing is ever full screen, so the bar is no
// worse off than a free bar.
class DockHints : public QObject {
    Q_OBJECT
public:
    // The hints of the window system the program runs on.
    static std::unique_ptr<DockHints> create();

    // A dock, or the ordinary window it was. Window managers read the role when a window is
    // mapped: set it while the window is hidden.
    virtual void setDockRole(QWindow *window, bool dock) = 0;
    // Keeps a strip `pixels` high (the window system's pixels) free at `edge` of `screen` (or of
    // the part of it the other docks leave), which lies within `desktop` (every screen
    // together); DockEdge::None frees it. A request the window holds already is not sent again.
    virtual void reserveEdge(QWindow *window, const QRect &screen, const QRect &desktop, int pixels,
                             DockGeometry::DockEdge edge) = 0;
    // The window was made anew and holds no hints: the next requests are sent whatever they are.
    virtual void forgetSent() = 0;
    // Watches `screen` (the window system's pixels) for a full-screen window; empty: stops.
    virtual void watchFullScreen(const QRect &screen) = 0;
    virtual bool isFullScreen() const = 0;
    // Follows the other docks (panels, trays, other bars: windows that keep a strip free) while
    // `on`.
    virtual void watchOtherDocks(bool on) = 0;
    // Their strips and windows, in the window system's pixels, the window's own left out: none
    // where the window system has no docks or nothing is watched.
    virtual QList<DockGeometry::OtherDock> otherDocks(const QWindow *own) const = 0;

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);
    // A dock came, went, moved, or changed the strip it keeps.
    void otherDocksChanged();
};
