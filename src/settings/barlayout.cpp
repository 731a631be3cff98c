/*
 * Works out the bar's closed and open heights and the extent a drag asks for, in twips.
 */
#include "barlayout.h"

namespace BarLayout {

double closedHeight(double labelHeight) {
    return labelHeight + 30;
}

double openHeight(double bottomHandleTop) {
    return bottomHandleTop + HandleSize;
}

std::optional<double> draggedExtent(int cursorPixels, double twipsPerPixel, double windowEdge,
                                    double labelHeight) {
    const double extent = cursorPixels * twipsPerPixel - windowEdge;
    // With labelHeight 200 and windowEdge 0, 22 pixels at 15 twips give 330 and are refused; 23
    // give 345 and pass.
    if (labelHeight + 130 < extent)
        return extent;
    return std::nullopt;
}

} // namespace BarLayout
