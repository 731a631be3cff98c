#pragma once

#include "desktop/dockhints.h"
#include "desktop/x11/otherdockswatch.h"
#include "desktop/x11/x11dock.h"

#include <array>

// The dock's hints on X11: the window type, the struts, the active window's full screen, the
// other docks.
class X11DockHints : public DockHints {
public:
    X11DockHints();

    void setDockRole(QWindow *window, bool dock) override;
    void reserveEdge(QWindow *window, const QRect &screen, const QRect &desktop, int pixels,
                     DockGeometry::DockEdge edge) override;
    void forgetSent() override { m_strut = {}; }
    void watchFullScreen(const QRect &screen) override { m_fullScreen.watch(screen); }
    bool isFullScreen() const override { return m_fullScreen.isFullScreen(); }
    void watchOtherDocks(bool on) override { m_others.watch(on); }
    QList<DockGeometry::OtherDock> otherDocks(const QWindow *own) const override;

private:
    std::array<quint32, 12> m_strut{}; // as last sent
    FullScreenWatch m_fullScreen;
    OtherDocksWatch m_others;
};
