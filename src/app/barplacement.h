#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

// A saved place can lie off every screen once a monitor is gone or a resolution changed; the
// bar then comes up where nobody sees it.
namespace BarPlacement {

// How much of the bar must lie on one screen to count as visible: a strip as long as 40 bar
// heights (or the whole bar, when it is shorter), as high as the bar.
bool isVisibleOn(const QRect &bar, int barHeight, const QList<QRect> &screens);

// The available area of the screen the bar is on: the one that holds most of the bar, or, when
// none holds any of it, the nearest. Empty when there is no screen.
QRect areaOf(const QRect &window, int barHeight, const QList<QRect> &availableAreas);

// The window's top-left corner: where it is when the bar is visible, else moved by the least
// distance into the available area of the screen nearest to it.
QPoint placed(const QRect &window, int barHeight, const QList<QRect> &availableAreas);

} // namespace BarPlacement
