// The bar docked at a screen edge: the window's place and the order of its parts for the edge,
// and stepping aside for full-screen windows. The layout code elsewhere works on the free bar's
// order (bar, list, handle from the top); docked at the bottom the same parts stand in the
// reverse order, handle on top.
#include "app/form1.h"

#include "app/bardock.h"
#include "app/barlayout.h"
#include "app/progressline.h"
#include "app/tickerlabel.h"
#include "app/treeviewpane.h"
#include "desktop/twips.h"
#include "settings/settingvalues.h"

#include <QPushButton>
#include <QScreen>

using DockGeometry::DockEdge;

void Form1::applyDock() {
    if (!m_dock)
        m_dock = std::make_unique<BarDock>(this, static_cast<DockHost &>(*this));
    m_dock->apply(SettingValues::dockEdge(m_settings), m_settings.DockScreen,
                  SettingValues::dockFullScreenHide(m_settings));
    refitDock();
}

// After the window's height or the list's state changed: the docked window keeps its edge.
void Form1::refitDock() {
    if (!isDocked())
        return;
    const int scrollTop = scrollTopPixels();
    m_dock->refit();
    arrangeParts(m_dock->edge(), scrollTop);
}

bool Form1::isDocked() const {
    return m_dock && m_dock->isDocked();
}

void Form1::placeWindow(const QRect &geometry, DockEdge edge) {
    // The handle's place in the free bar's order, read before the parts change places.
    const int scrollTop = scrollTopPixels();
    setGeometry(geometry);
    placeHandles();
    TreeView1->resize(width(), TreeView1->height());
    arrangeParts(edge, scrollTop);
}

QString Form1::barScreenName() const {
    return screen() ? screen()->name() : QString();
}

int Form1::barPixels() const {
    return Twips::toPixelsY(BarHeight);
}

// Hidden for a full-screen window; back afterwards only when the bar was shown (not in the
// tray), and without touching the window mode.
void Form1::stepAside(bool aside) {
    if (aside == m_steppedAside)
        return;
    m_steppedAside = aside;
    if (aside)
        hide();
    else if (WindowShown)
        show();
}

int Form1::scrollTopPixels() const {
    if (m_partsEdge != DockEdge::Bottom)
        return Picture2->y();
    return Command1->height() + TreeView1->height();
}

// The parts in the order of the edge. Closed, the list and its handle stay below the window.
void Form1::arrangeParts(DockEdge edge, int scrollTop) {
    m_partsEdge = edge;
    const bool open = Command1->text() != BarLayout::closedCaption();
    const auto parts = DockGeometry::parts(edge, height(), Command1->height(), Picture2->height());
    const int barTop = edge == DockEdge::Bottom ? int(parts.barTop) : 0;
    for (QWidget *w : {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Command1), Picture1})
        w->move(w->x(), barTop);
    if (edge != DockEdge::Bottom) {
        TreeView1->move(TreeView1->x(), Command1->height());
        Picture2->move(Picture2->x(), scrollTop);
    } else {
        TreeView1->move(TreeView1->x(), open ? int(parts.listTop) : height());
        Picture2->move(Picture2->x(), open ? 0 : height());
    }
    // A list cut to its screen ends at its handle.
    if (isDocked() && open) {
        const int list = height() - Command1->height() - Picture2->height();
        if (list > 0 && list < TreeView1->height())
            TreeView1->resize(TreeView1->width(), list);
        if (edge == DockEdge::Top)
            Picture2->move(Picture2->x(), height() - Picture2->height());
    }
    m_progressLine->follow(); // along the bar where it now is
}
