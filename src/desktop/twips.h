#pragma once

#include <QPoint>
#include <cmath>

// Twips (1/1440 inch) are the unit of every stored position and size. One pixel is
// 1440 / logical DPI twips in each axis: 15 at 96 DPI.
namespace Twips {

namespace Detail {
// The ticker converts several times a tick, so the factors are kept where an inline reading
// finds them: read once from the primary screen, and again once it or its DPI changes (0 until
// then). Without a screen the reading gives 15 and keeps nothing.
extern double factorX;
extern double factorY;
double readX();
double readY();
} // namespace Detail

inline double perPixelX() {
    return Detail::factorX > 0 ? Detail::factorX : Detail::readX();
}
inline double perPixelY() {
    return Detail::factorY > 0 ? Detail::factorY : Detail::readY();
}

inline int toPixelsX(double twips) {
    return int(std::lround(twips / perPixelX()));
}
inline int toPixelsY(double twips) {
    return int(std::lround(twips / perPixelY()));
}
inline double fromPixelsX(int pixels) {
    return pixels * perPixelX();
}
inline double fromPixelsY(int pixels) {
    return pixels * perPixelY();
}

} // namespace Twips
