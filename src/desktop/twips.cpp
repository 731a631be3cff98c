#include "twips.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QScreen>
#include <cmath>

namespace Twips {
namespace {

double perPixel(double dpi) {
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

// The ticker converts several times a tick; asking the screen each time shows in its profile.
// The factors are read once and again whenever the primary screen or its DPI changes.
class Factors {
public:
    double x() { return valid() ? m_x : 15.0; }
    double y() { return valid() ? m_y : 15.0; }

private:
    bool valid() {
        if (m_valid)
            return true;
        const QScreen *screen = QGuiApplication::primaryScreen();
        if (!screen)
            return false;
        m_x = perPixel(screen->logicalDotsPerInchX());
        m_y = perPixel(screen->logicalDotsPerInchY());
        watch(screen);
        m_valid = true;
        return true;
    }
    void watch(const QScreen *screen) {
        QObject::disconnect(m_screenChange);
        QObject::disconnect(m_dpiChange);
        const auto forget = [this] { m_valid = false; };
        m_screenChange =
            QObject::connect(qGuiApp, &QGuiApplication::primaryScreenChanged, qGuiApp, forget);
        m_dpiChange =
            QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, qGuiApp, forget);
    }

    double m_x = 15.0;
    double m_y = 15.0;
    bool m_valid = false;
    QMetaObject::Connection m_screenChange;
    QMetaObject::Connection m_dpiChange;
};

Factors &factors() {
    static Factors value;
    return value;
}

} // namespace

double perPixelX() {
    return factors().x();
}
double perPixelY() {
    return factors().y();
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
