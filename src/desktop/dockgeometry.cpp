/*
 * Works out a docked bar's window, reserved strip, inner layout and screen from the arguments
 * alone, keeping no state.
 */
#include "dockgeometry.h"

#include <QtGlobal>

namespace DockGeometry {

QRect window(const QRect &screen, int windowHeight, DockEdge edge) {
    if (edge == DockEdge::None || screen.isEmpty())
        return QRect();
    const int height = qBound(1, windowHeight, screen.height());
    // QRect::bottom() is the last row inside, hence the + 1: rows 0 to 1079 and a height of 40
    // give top 1040.
    const int top = edge == DockEdge::Top ? screen.top() : screen.bottom() + 1 - height;
    return QRect(screen.left(), top, screen.width(), height);
}

std::array<quint32, 12> strutPartial(const QRect &screen, const QRect &desktop, int barHeight,
                                     DockEdge edge) {
    std::array<quint32, 12> strut{};
    // With the screen inside the desktop, no difference below is negative, so none wraps round in
    // quint32.
    if (edge == DockEdge::None || !desktop.contains(screen) || screen.isEmpty())
        return strut;
    const int height = qBound(0, barHeight, screen.height());
    const auto startX = quint32(screen.left() - desktop.left());
    const auto endX = quint32(screen.right() - desktop.left());
    if (edge == DockEdge::Top) {
        // A screen starting 200 pixels below the desktop's top, with a bar of 30, reserves 230.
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
