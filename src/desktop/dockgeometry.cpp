#include "dockgeometry.h"

#include <QtGlobal>
#include <algorithm>

namespace DockGeometry {

namespace {

// A strut's four strips as rectangles of the desktop: left, right, top, bottom.
std::array<QRect, 4> strips(const Strut &s, const QRect &desktop) {
    const auto span = [](quint32 start, quint32 end) { return qint64(end) - qint64(start) + 1; };
    const auto rect = [](qint64 x, qint64 y, qint64 w, qint64 h) {
        constexpr qint64 Most = 1 << 20; // far beyond any screen; keeps the sums in int
        return QRect(int(qBound(-Most, x, Most)), int(qBound(-Most, y, Most)),
                     int(qBound(qint64(0), w, Most)), int(qBound(qint64(0), h, Most)));
    };
    const qint64 left = desktop.left(), top = desktop.top();
    const qint64 right = desktop.right() + 1, bottom = desktop.bottom() + 1;
    return {rect(left, s[4], s[0], span(s[4], s[5])),
            rect(right - s[1], s[6], s[1], span(s[6], s[7])),
            rect(s[8], top, span(s[8], s[9]), s[2]),
            rect(s[10], bottom - s[3], span(s[10], s[11]), s[3])};
}

// The area less a strip at one of its sides (0 left, 1 right, 2 top, 3 bottom).
QRect less(QRect area, int side, const QRect &strip) {
    if (side == 0)
        area.setLeft(qMax(area.left(), strip.right() + 1));
    else if (side == 1)
        area.setRight(qMin(area.right(), strip.left() - 1));
    else if (side == 2)
        area.setTop(qMax(area.top(), strip.bottom() + 1));
    else
        area.setBottom(qMin(area.bottom(), strip.top() - 1));
    return area;
}

// Turned upside down within screen, so that the top edge's case reads as the bottom's.
QRect flipped(const QRect &r, const QRect &screen) {
    return QRect(r.left(), screen.top() + screen.bottom() - r.bottom(), r.width(), r.height());
}

// The lowest strip of area, depth rows deep, that none of windows covers; empty when none fits.
// Each window met moves the strip above it for good, so one pass per window at the most.
QRect lowestGap(const QRect &area, int depth, const QList<QRect> &windows) {
    QRect strip(area.left(), area.bottom() + 1 - depth, area.width(), depth);
    for (qsizetype met = 0; met <= windows.size() && strip.top() >= area.top(); ++met) {
        const auto covering = std::find_if(windows.begin(), windows.end(),
                                           [&](const QRect &w) { return w.intersects(strip); });
        if (covering == windows.end())
            return strip;
        strip.moveBottom(covering->top() - 1);
    }
    return QRect();
}

} // namespace

QRect freeArea(const QRect &screen, const QRect &desktop, const QList<OtherDock> &others,
               DockEdge edge, int barHeight) {
    if (edge == DockEdge::None || screen.isEmpty())
        return screen;
    const bool top = edge == DockEdge::Top;
    const int side = top ? 2 : 3;
    QRect area = screen;
    QList<QRect> standing; // the windows of the docks at the bar's edge, as if at the bottom
    for (const OtherDock &other : others) {
        const auto s = strips(other.strut, desktop);
        for (int i = 0; i < 4; ++i) {
            if (!s[size_t(i)].intersects(screen))
                continue;
            if (i == side)
                standing << (top ? flipped(other.window, screen) : other.window);
            else
                area = less(area, i, s[size_t(i)]);
        }
    }
    if (!area.isValid())
        return screen;
    QRect upright = top ? flipped(area, screen) : area;
    const QRect gap = lowestGap(upright, qBound(1, barHeight, upright.height()), standing);
    if (gap.isEmpty())
        return screen;
    upright.setBottom(gap.bottom());
    return top ? flipped(upright, screen) : upright;
}

QRect window(const QRect &screen, int windowHeight, DockEdge edge) {
    if (edge == DockEdge::None || screen.isEmpty())
        return QRect();
    const int height = qBound(1, windowHeight, screen.height());
    // QRect::bottom() is the last row inside, hence the + 1: rows 0 to 1079 and a height of 40
    // give top 1040.
    const int top = edge == DockEdge::Top ? screen.top() : screen.bottom() + 1 - height;
    return QRect(screen.left(), top, screen.width(), height);
}

Strut strutPartial(const QRect &screen, const QRect &desktop, int barHeight, DockEdge edge) {
    Strut strut{};
    if (edge == DockEdge::None || !desktop.contains(screen) || screen.isEmpty())
        return strut;
    const int height = qBound(0, barHeight, screen.height());
    const auto startX = quint32(screen.left() - desktop.left());
    const auto endX = quint32(screen.right() - desktop.left());
    if (edge == DockEdge::Top) {
        strut[2] = quint32(screen.top() - desktop.top() + height);
        strut[8] = startX;
        strut[9] = endX;
    } else {
        strut[3] = quint32(desktop.bottom() - screen.bottom() + height);
        strut[10] = startX;
        strut[11] = endX;
    }
    return strut;
}

Parts parts(DockEdge edge, double windowHeight, double barHeight, double handleSize) {
    if (edge != DockEdge::Bottom)
        return {0, barHeight, windowHeight - handleSize};
    return {windowHeight - barHeight, handleSize, 0};
}

qsizetype chosenScreen(const QStringList &names, const QString &wanted, qsizetype fallback) {
    // An empty wish must not match a screen whose name is empty too.
    const qsizetype named = wanted.isEmpty() ? -1 : names.indexOf(wanted);
    return named >= 0 ? named : fallback;
}

} // namespace DockGeometry
