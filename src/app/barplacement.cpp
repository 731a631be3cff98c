/*
 * Decides whether a bar can be seen on the given screens and, if not, where its window should go.
 * Visibility and nearness are judged by the bar strip alone, the top barHeight pixels of the
 * window, while the move fits the whole window, list included.
 */
#include "barplacement.h"

#include <algorithm>
#include <limits>

namespace BarPlacement {
namespace {

qint64 area(const QRect &r) {
    return r.isEmpty() ? 0 : qint64(r.width()) * r.height();
}

// The distance from a point to a rectangle, squared; 0 inside it.
qint64 distanceSquared(const QPoint &p, const QRect &r) {
    const qint64 dx = p.x() < r.left() ? r.left() - p.x() : std::max(0, p.x() - r.right());
    const qint64 dy = p.y() < r.top() ? r.top() - p.y() : std::max(0, p.y() - r.bottom());
    return dx * dx + dy * dy;
}

// Needs at least one area; of equally near ones the first in the list wins. The returned reference
// points into that list.
const QRect &nearest(const QRect &bar, const QList<QRect> &availableAreas) {
    const QRect *found = &availableAreas.first();
    qint64 best = std::numeric_limits<qint64>::max();
    for (const QRect &screen : availableAreas) {
        const qint64 d = distanceSquared(bar.center(), screen);
        if (d < best) {
            best = d;
            found = &screen;
        }
    }
    return *found;
}

int clampedInto(int start, int length, int areaStart, int areaLength) {
    // A start of 1900 with length 800 in an area from 0 to 1920 becomes 1120. When the window is
    // longer than the area the outer max wins, so its start stays in view and its end sticks out.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

bool isVisibleOn(const QRect &bar, int barHeight, const QList<QRect> &screens) {
    // A bar of 1200 by 20 needs 800 by 20, or 16000 pixels, on a single screen; parts on two
    // screens are not added up.
    const qint64 useful = qint64(std::min(40 * qint64(barHeight), qint64(bar.width()))) * barHeight;
    return std::any_of(screens.begin(), screens.end(), [&](const QRect &screen) {
        return area(bar.intersected(screen)) >= useful;
    });
}

QPoint placed(const QRect &window, int barHeight, const QList<QRect> &availableAreas) {
    const QRect bar(window.topLeft(), QSize(window.width(), barHeight));
    if (availableAreas.isEmpty() || isVisibleOn(bar, barHeight, availableAreas))
        return window.topLeft();
    const QRect &to = nearest(bar, availableAreas);
    return {clampedInto(window.x(), window.width(), to.x(), to.width()),
            clampedInto(window.y(), window.height(), to.y(), to.height())};
}

QRect areaOf(const QRect &window, int barHeight, const QList<QRect> &availableAreas) {
    if (availableAreas.isEmpty())
        return {};
    const QRect bar(window.topLeft(), QSize(window.width(), barHeight));
    const QRect *most = nullptr;
    qint64 largest = 0;
    for (const QRect &screen : availableAreas) {
        const qint64 shared = area(bar.intersected(screen));
        // The strict comparison from 0 leaves the pointer null when no area shares a pixel with
        // the bar, and the nearest area is taken instead.
        if (shared > largest) {
            largest = shared;
            most = &screen;
        }
    }
    return most ? *most : nearest(bar, availableAreas);
}

} // namespace BarPlacement
