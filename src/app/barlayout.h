#pragma once

#include <QString>
#include <optional>

// The sizes of the bar window, in twips, as the window lays itself out (the settings dialog's
// Apply reaches them only through the window's LayOutBar). The closed window is as high as the bar;
// the open one reaches down over the bottom handle. Neither handle makes the window smaller than
// the drop-down button plus a 100-twip handle.
namespace BarLayout {

inline constexpr double HandleSize = 100;

// The drop-down button's caption is the list's state: any caption but "▼" counts as open.
inline QString closedCaption() {
    return QStringLiteral("▼");
}
inline QString openCaption() {
    return QStringLiteral("▲");
}

double closedHeight(double labelHeight);   // label height + 30
double openHeight(double bottomHandleTop); // bottom handle's top + 100

// The list's height in a window of that height: it ends where the bottom handle begins.
double listHeight(double windowHeight, double labelHeight);

// The new width (or height) a handle drag asks for: the cursor's screen position in pixels
// times twips per pixel, less the window's left (or top) edge. nullopt when it would not exceed
// label height + 130.
std::optional<double> draggedExtent(int cursorPixels, double twipsPerPixel, double windowEdge,
                                    double labelHeight);

// The same for a window that grows upwards from its bottom edge (a bar docked at the bottom of
// a screen, its list's handle on top): the window's bottom edge less the cursor's position.
std::optional<double> draggedExtentUpwards(int cursorPixels, double twipsPerPixel,
                                           double windowBottom, double labelHeight);

} // namespace BarLayout
