/*
 * Picks the ticker's drawing path: an X11 surface on xcb where built in, otherwise null.
 */
#include "scrollsurface.h"

#ifdef MORIWA_HAVE_XCB
#include "desktop/x11/x11scrollsurface.h"
#endif

#include <QGuiApplication>

std::unique_ptr<ScrollSurface> ScrollSurface::create([[maybe_unused]] QWidget *strip) {
    // Tested first, so it overrides the platform.
    if (qEnvironmentVariable("MORIWA_TICKER_DRAWING") == u"qt")
        return nullptr;
#ifdef MORIWA_HAVE_XCB
    if (QGuiApplication::platformName() == u"xcb")
        return X11ScrollSurface::create(strip);
#endif
    return nullptr;
}
