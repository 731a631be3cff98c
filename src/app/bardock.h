#pragma once

#include "desktop/dockgeometry.h"
#include "desktop/dockhints.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QString>
#include <memory>

class QWidget;

// What the bar window does for its dock: the window takes a place and lays its parts out for
// the edge, steps aside for a full-screen window and back.
class DockHost {
public:
    virtual ~DockHost() = default;
    // The window at this place (the full width of its screen beside the other docks there, or
    // the free bar's own place when edge is None), its parts laid out for the edge.
    virtual void placeWindow(const QRect &geometry, DockGeometry::DockEdge edge) = 0;
    virtual int barPixels() const = 0; // the height of the bar alone, without its list
    virtual void stepAside(bool aside) = 0;
};

// The bar docked at the top or bottom edge of a screen: it spans the screen beside the other
// docks there (it stands on a panel at the same edge, never over it, and follows the panel as it
// changes), asks the window manager to keep the bar's strip free, follows the screen through
// resolution changes and monitors coming and going, and hides while a full-screen window is
// active there. Undocked, the bar goes back to the place it had as a free bar. This is the
// policy; what the window system is told, and what it tells of full-screen windows and other
// docks, goes through DockHints.
class BarDock : public QObject {
    Q_OBJECT
public:
    BarDock(QWidget *window, DockHost &host,
            std::unique_ptr<DockHints> hints = DockHints::create());
    ~BarDock() override;

    // The settings: the edge (None: the free bar), the screen's name (empty or unknown: the
    // screen the bar is on), whether a full-screen window hides the docked bar.
    void apply(DockGeometry::DockEdge edge, const QString &screenName, bool hideForFullScreen);

    bool isDocked() const { return m_edge != DockGeometry::DockEdge::None; }
    DockGeometry::DockEdge edge() const { return m_edge; }
    // Where the free bar stands while the bar is docked, and after undocking until the user
    // moves or widens it: what the settings file keeps. (A window manager that maps the window
    // again may report it at its frame's corner for a while; the place set is the true one.)
    QRect freePlace() const { return m_free; }
    bool holdsFreePlace() const { return isDocked() || m_freeHeld; }
    void releaseFreePlace() { m_freeHeld = false; }
    // The window's height changed (the list opened, closed or was dragged): the window takes its
    // place again, keeping its edge.
    void refit();
    const QScreen *screen() const { return m_screen; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseScreen(QScreen *fallback);
    void follow(QScreen *screen);
    void place();
    void writeType();
    void writeStrut();
    void screenRemoved(QScreen *screen);
    void screenAdded(QScreen *screen);
    QRect nativeGeometry(const QScreen *screen) const;
    int nativeBarPixels() const;
    QRect nativeArea() const;
    QRect logicalArea() const;
    QRect nativeDesktop() const;

    QWidget *m_window;
    DockHost &m_host;
    DockGeometry::DockEdge m_edge = DockGeometry::DockEdge::None;
    QString m_wanted;
    bool m_hideForFullScreen = true;
    QPointer<QScreen> m_screen;
    QRect m_free;
    bool m_freeHeld = false;
    bool m_placing = false;
    std::unique_ptr<DockHints> m_hints;
};
