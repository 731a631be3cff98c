#pragma once

#include "settings/settingvalues.h"

#include <QList>
#include <QRect>
#include <QStringList>
#include <array>

// The rules of a bar docked at a screen edge, apart from any window: where the window goes,
// which strip it reserves, and where its parts lie inside it. Rectangles are in the window
// system's pixels, in the coordinates of the whole desktop.
namespace DockGeometry {

using DockEdge = SettingValues::DockEdge;

// _NET_WM_STRUT_PARTIAL: left, right, top, bottom, then the start and end of each of them along
// its edge, in the coordinates of the whole desktop.
using Strut = std::array<quint32, 12>;

// Another dock (a panel, a tray, another bar): the strips it keeps and where its window is.
struct OtherDock {
    Strut strut;
    QRect window;
};

// Where a bar docked at `edge` of screen may lie: the screen less the strips that other docks
// keep at its other sides, and at the edge itself the first stretch `barHeight` deep, from the
// edge inwards, that no window of a dock at that edge covers. So the bar stands on a panel
// there, and a dock standing on the bar (another bar docked after it) leaves it where it is. A
// strip or a dock on another screen, or along another part of this screen's edge, takes
// nothing. When the others leave no room, the whole screen: a bar over a panel is better than
// no bar.
QRect freeArea(const QRect &screen, const QRect &desktop, const QList<OtherDock> &others,
               DockEdge edge, int barHeight);

// The docked window: the screen's full width at its top or bottom edge, as high as asked but no
// higher than the screen. At the top the window reaches down from the edge; at the bottom it
// ends at the edge and grows upwards. The free bar (DockEdge::None) gives an empty rectangle.
QRect window(const QRect &screen, int windowHeight, DockEdge edge);

// The bar's strut at the edge of screen (or of the free area inside it): the strip is the bar's
// height only (an open list reserves nothing), measured from the edge of the whole desktop,
// which a smaller screen's edge need not be, so it covers the docks beside the bar too. All zero
// for the free bar or when the screen lies outside the desktop.
Strut strutPartial(const QRect &screen, const QRect &desktop, int barHeight, DockEdge edge);

// Inside the window: the tops of the bar, of the list and of the list's height handle. At the
// top the bar comes first, then the list, then the handle under it; at the bottom the handle
// is on top, then the list, and the bar ends the window, so the list opens towards the inside
// of the screen whichever edge holds the bar.
struct Parts {
    double barTop;
    double listTop;
    double handleTop;
};
Parts parts(DockEdge edge, double windowHeight, double barHeight, double handleSize);

// Which screen the bar docks on: the one named, when there is one of that name; otherwise
// fallback (the screen the bar is on, or the primary one once the chosen screen went away).
// An index into names.
qsizetype chosenScreen(const QStringList &names, const QString &wanted, qsizetype fallback);

} // namespace DockGeometry
