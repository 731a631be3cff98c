/*
 * Computes the bar window's heights and the extents its drag handles may give it, all in twips.
 */
#include "barlayout.h"

namespace BarLayout {

double closedHeight(double labelHeight) {
    return labelHeight + 30;
}

double openHeight(double bottomHandleTop) {
    return bottomHandleTop + HandleSize;
}

namespace {

// The smallest window: the bar (label height + 30) and the bottom handle.
double minimumExtent(double labelHeight) {
    return closedHeight(labelHeight) + HandleSize;
}

} // namespace

double listHeight(double windowHeight, double labelHeight) {
    // With a label of 200 the minimum is 330: a window of 1000 leaves 670 for the list, while the
    // closed height of 230 would give -100.
    return windowHeight - minimumExtent(labelHeight);
}

std::optional<double> draggedExtent(int cursorPixels, double twipsPerPixel, double windowEdge,
                                    double labelHeight) {
    const double extent = cursorPixels * twipsPerPixel - windowEdge;
    // The comparison is strict, so a drag to exactly the minimum is refused like a smaller one.
    if (minimumExtent(labelHeight) < extent)
        return extent;
    return std::nullopt;
}

std::optional<double> draggedExtentUpwards(int cursorPixels, double twipsPerPixel,
                                           double windowBottom, double labelHeight) {
    const double extent = windowBottom - cursorPixels * twipsPerPixel;
    if (minimumExtent(labelHeight) < extent)
        return extent;
    return std::nullopt;
}

} // namespace BarLayout
