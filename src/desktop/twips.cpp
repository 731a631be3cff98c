/*
 * Supplies the twips-per-pixel factors from the primary screen. A read fills both and watches that
 * screen; a change of the primary screen or its DPI sets both back to 0, which sends the next
 * conversion to read again.
 */
#include "twips.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>

namespace Twips {
namespace Detail {

double factorX = 0;
double factorY = 0;

namespace {

// 96 DPI gives 15 and 144 DPI gives 10; a DPI of 0 or less gives 15 instead of a division by zero.
double perPixel(double dpi) {
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

void forget() {
    factorX = 0;
    factorY = 0;
}

// The factors hold until the primary screen or its DPI changes; only the latest screen is
// watched.
void watch(const QScreen *screen) {
    // Static, so that the next read can drop the earlier pair instead of adding to it.
    static QMetaObject::Connection screenChange;
    static QMetaObject::Connection dpiChange;
    QObject::disconnect(screenChange);
    QObject::disconnect(dpiChange);
    screenChange = QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qGuiApp,
                                    [] { forget(); });
    dpiChange =
        QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, qGuiApp, [] { forget(); });
}

bool read() {
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    factorX = perPixel(screen->logicalDotsPerInchX());
    factorY = perPixel(screen->logicalDotsPerInchY());
    watch(screen);
    return true;
}

} // namespace

double readX() {
    return read() ? factorX : 15.0;
}
double readY() {
    return read() ? factorY : 15.0;
}

} // namespace Detail
} // namespace Twips
