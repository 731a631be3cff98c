#include "dockgeometry.h"

#include <QtGlobal>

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

} // namespace

QRect freeArea(const QRect &screen, const QRect &desktop, const QList<Strut> &others) {
    QRect area = screen;
    for (const Strut &strut : others) {
        const auto s = strips(strut, desktop);
        if (s[0].intersects(screen))
            area.setLeft(qMax(area.left(), s[0].right() + 1));
        if (s[1].intersects(screen))
            area.setRight(qMin(area.right(), s[1].left() - 1));
        if (s[2].intersects(screen))
            area.setTop(qMax(area.top(), s[2].bottom() + 1));
        if (s[3].intersects(screen))
            area.setBottom(qMin(area.bottom(), s[3].top() - 1));
    }
    return area.isValid() ? area : screen;
}

QRect window(const QRect &screen, int windowHeight, DockEdge edge) {
    if (edge == DockEdge::None || screen.isEmpty())
        return QRect();
    const int height = qBound(1, windowHeight, screen.height());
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
    const qsizetype named = wanted.isEmpty() ? -1 : names.indexOf(wanted);
    return named >= 0 ? named : fallback;
}

} // namespace DockGeometry
