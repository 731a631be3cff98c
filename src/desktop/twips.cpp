#include "twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace Twips {
namespace {

double perPixel(double dpi) {
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

const QScreen *screen() {
    return QGuiApplication::primaryScreen();
}

} // namespace

double perPixelX() {
    return screen() ? perPixel(screen()->logicalDotsPerInchX()) : 15.0;
}
double perPixelY() {
    return screen() ? perPixel(screen()->logicalDotsPerInchY()) : 15.0;
}

int toPixelsX(double twips) {
    return int(std::lround(twips / perPixelX()));
}
int toPixelsY(double twips) {
    return int(std::lround(twips / perPixelY()));
}
double fromPixelsX(int pixels) {
    return pixels * perPixelX();
}
double fromPixelsY(int pixels) {
    return pixels * perPixelY();
}

} // namespace Twips
