/*
 * Picks the dock hints by the name of Qt's platform plugin: the X11 ones on xcb, otherwise a set
 * whose calls have no effect, so that callers get an object either way and need no null test.
 */
#include "dockhints.h"

#include "desktop/x11/x11dockhints.h"

#include <QGuiApplication>

namespace {

// A window system without docks: the bar stays a window like any other.
class NoDockHints : public DockHints {
public:
    void setDockRole(QWindow *, bool) override {}
    void reserveEdge(QWindow *, const QRect &, const QRect &, int,
                     DockGeometry::DockEdge) override {}
    void forgetSent() override {}
    void watchFullScreen(const QRect &) override {}
    bool isFullScreen() const override { return false; }
    void watchOtherDocks(bool) override {}
    QList<DockGeometry::OtherDock> otherDocks(const QWindow *) const override { return {}; }
};

} // namespace

std::unique_ptr<DockHints> DockHints::create() {
    // A native Wayland session reports another name here and so gets the inert hints.
    if (QGuiApplication::platformName() == u"xcb")
        return std::make_unique<X11DockHints>();
    return std::make_unique<NoDockHints>();
}
