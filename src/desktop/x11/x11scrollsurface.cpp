/*
 * Draws the caption straight into the bar's native window, past Qt's painting. setCaption()
 * uploads the image to a pixmap on the server; place() stores the offset and calls draw(), which
 * fills the background that came free and copies the part of the pixmap that lies in the strip.
 * draw() first asks prepare(), which follows the strip to a new native window and renews the clip
 * when it is stale; while prepare() returns false nothing is drawn. Exposes, moves and resizes
 * queue a full redraw through the event filter.
 */
#include "x11scrollsurface.h"

#include "desktop/uncoveredpart.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <vector>

namespace {

// The largest side of an X pixmap; a caption wider than this is cut at its end.
constexpr int PixmapLimit = 32767;
// The depth of the pixmap. X copies only between drawables of equal depth, so the root and the
// bar's window must have it too.
constexpr uint8_t SurfaceDepth = 24;

const xcb_visualtype_t *rootVisual(const xcb_screen_t *screen) {
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem;
         xcb_depth_next(&depths)) {
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem;
             xcb_visualtype_next(&visuals)) {
            if (visuals.data->visual_id == screen->root_visual)
                return visuals.data;
        }
    }
    return nullptr;
}

// Pixels of depth 24 may be packed into 24 bits or padded to 32; only the padded form matches the
// rows of a QImage in RGB32.
bool hasThirtyTwoBitPixels(const xcb_setup_t *setup) {
    for (auto formats = xcb_setup_pixmap_formats_iterator(setup); formats.rem;
         xcb_format_next(&formats)) {
        if (formats.data->depth == SurfaceDepth)
            return formats.data->bits_per_pixel == 32;
    }
    return false;
}

// QImage::Format_RGB32 is 0xffRRGGBB in the machine's order: the server must take it as it is.
bool takesRgb32(const xcb_setup_t *setup, const xcb_screen_t *screen) {
    const xcb_visualtype_t *visual = rootVisual(screen);
    const uint8_t order =
        Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? XCB_IMAGE_ORDER_LSB_FIRST : XCB_IMAGE_ORDER_MSB_FIRST;
    return screen->root_depth == SurfaceDepth && visual &&
           visual->_class == XCB_VISUAL_CLASS_TRUE_COLOR && visual->red_mask == 0xff0000 &&
           visual->green_mask == 0xff00 && visual->blue_mask == 0xff &&
           setup->image_byte_order == order && hasThirtyTwoBitPixels(setup);
}

xcb_rectangle_t toX(const QRect &r) {
    return {int16_t(r.x()), int16_t(r.y()), uint16_t(r.width()), uint16_t(r.height())};
}

} // namespace

std::unique_ptr<X11ScrollSurface> X11ScrollSurface::create(QWidget *strip) {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection || xcb_connection_has_error(connection))
        return nullptr;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    const xcb_screen_t *screen = xcb_setup_roots_iterator(setup).data;
    if (!screen || !takesRgb32(setup, screen))
        return nullptr;
    return std::unique_ptr<X11ScrollSurface>(new X11ScrollSurface(strip, connection, screen->root));
}

X11ScrollSurface::X11ScrollSurface(QWidget *strip, xcb_connection_t *connection, xcb_window_t root)
    : m_strip(strip)
    , m_connection(connection)
    , m_root(root) {
    // Exposures of the copies are not wanted: the pixmap is always whole.
    const uint32_t noExposures = 0;
    m_windowGc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_windowGc, m_root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    // The pixmap has a context of its own because the other one carries the strip's clip, which
    // would also cut the upload.
    m_pixmapGc = xcb_generate_id(m_connection);
    xcb_create_gc(m_connection, m_pixmapGc, m_root, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
    m_strip->installEventFilter(this);
}

X11ScrollSurface::~X11ScrollSurface() {
    if (m_pixmap)
        xcb_free_pixmap(m_connection, m_pixmap);
    // The connection is Qt's and stays open, so the server would keep these resources if they were
    // not freed here.
    xcb_free_gc(m_connection, m_windowGc);
    xcb_free_gc(m_connection, m_pixmapGc);
    xcb_flush(m_connection);
}

void X11ScrollSurface::setCaption(const QImage &rendered) {
    upload(rendered);
    draw(true);
}

void X11ScrollSurface::setBackground(const QColor &colour) {
    // Without the alpha byte the colour is the pixel value itself, given the masks that
    // takesRgb32() asked for: #336699 becomes 0x336699.
    m_background = colour.rgb() & 0xffffff;
    xcb_change_gc(m_connection, m_windowGc, XCB_GC_FOREGROUND, &m_background);
    draw(true);
}

bool X11ScrollSurface::place(std::optional<int> left) {
    // Stored even when nothing can be drawn now, so that a later redraw puts the caption in the
    // right place.
    m_left = left;
    return draw(false);
}

void X11ScrollSurface::invalidate() {
    m_clipValid = false;
    redrawLater();
}

bool X11ScrollSurface::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_watched && event->type() == QEvent::Expose)
        redrawLater(); // after Qt has flushed its own copy of the window
    else if (watched == m_strip &&
             (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        invalidate();
    return QObject::eventFilter(watched, event);
}

void X11ScrollSurface::redrawLater() {
    if (m_redrawQueued)
        return;
    // Requests made before the event loop runs share one redraw. The flag is cleared before
    // drawing, so a request that comes later queues a new one.
    m_redrawQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_redrawQueued = false;
            draw(true);
        },
        Qt::QueuedConnection);
}

void X11ScrollSurface::upload(const QImage &image) {
    if (m_pixmap)
        xcb_free_pixmap(m_connection, m_pixmap);
    m_pixmap = 0;
    // The copy's rows are exactly width * 4 bytes long, as the server expects them. Rows with the
    // spare bytes of a wider image would arrive sheared.
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32)
                              .copy(0, 0, std::min(image.width(), PixmapLimit),
                                    std::min(image.height(), PixmapLimit));
    m_captionSize = pixels.size();
    // A null image leaves no pixmap, and draw() then fills the whole strip with the background.
    if (pixels.isNull())
        return;
    m_pixmap = xcb_generate_id(m_connection);
    xcb_create_pixmap(m_connection, SurfaceDepth, m_pixmap, m_root, uint16_t(pixels.width()),
                      uint16_t(pixels.height()));
    // In bands of rows that each fit one request.
    const size_t stride = size_t(pixels.bytesPerLine());
    // The limit counts units of 4 bytes, and 64 bytes are left for the request's header. With
    // 65535 units there is room for 262076 bytes: a caption 4000 pixels wide has rows of 16000
    // bytes, so 16 rows go in a band and 40 rows take three requests.
    const size_t room = size_t(xcb_get_maximum_request_length(m_connection)) * 4 - 64;
    const int band = int(std::max<size_t>(1, room / stride));
    for (int y = 0; y < pixels.height(); y += band) {
        const int rows = std::min(band, pixels.height() - y);
        xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pixmap, m_pixmapGc,
                      uint16_t(pixels.width()), uint16_t(rows), 0, int16_t(y), 0, SurfaceDepth,
                      uint32_t(stride * size_t(rows)), pixels.constScanLine(y));
    }
}

bool X11ScrollSurface::prepare() {
    QWidget *window = m_strip->window();
    // internalWinId() gives 0 when there is no native window, where winId() would create one.
    const auto id = xcb_window_t(window->internalWinId());
    if (!id || !window->isVisible() || !m_strip->isVisible())
        return false;
    if (id != m_window)
        attachTo(id);
    if (!m_windowUsable)
        return false;
    if (!m_clipValid)
        updateClip();
    return true;
}

void X11ScrollSurface::attachTo(xcb_window_t window) {
    m_window = window;
    m_clipValid = false;
    // Once per native window (Qt makes a new one when window flags change).
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, window), nullptr);
    // A translucent window, for example, has depth 32 and would refuse copies from the pixmap.
    m_windowUsable = geometry && geometry->depth == SurfaceDepth;
    free(geometry);
    // The filter moves to the new window's QWindow, as exposes are reported there and not to the
    // strip.
    if (m_watched)
        m_watched->removeEventFilter(this);
    m_watched = m_strip->window()->windowHandle();
    if (m_watched)
        m_watched->installEventFilter(this);
}

void X11ScrollSurface::updateClip() {
    // The strip less the siblings stacked above it (the drop-down button, the handles).
    const QRegion region = uncoveredPart(m_strip);
    const qreal ratio = m_strip->devicePixelRatioF();
    const QPoint origin = m_strip->mapTo(m_strip->window(), QPoint(0, 0));
    // From strip coordinates to device pixels in the window, rounded outwards: at ratio 1.5, x 3
    // and width 5 cover 4.5 to 12 and become 4 to 12.
    auto toDevice = [&](const QRect &r) {
        return QRectF(QPointF(r.topLeft() + origin) * ratio, QSizeF(r.size()) * ratio)
            .toAlignedRect();
    };
    m_stripRect = toDevice(m_strip->rect());
    std::vector<xcb_rectangle_t> rects;
    for (const QRect &r : region)
        rects.push_back(toX(toDevice(r)));
    // An empty list is meaningful: with no rectangles the context draws nothing, which is right
    // for a strip that is wholly covered.
    xcb_set_clip_rectangles(m_connection, XCB_CLIP_ORDERING_UNSORTED, m_windowGc, 0, 0,
                            uint32_t(rects.size()), rects.data());
    m_clipValid = true;
}

void X11ScrollSurface::fill(const QRect &rect) {
    // draw() relies on this test: its spans may come out with zero or negative width, which toX()
    // would turn into a huge unsigned one.
    if (rect.isEmpty())
        return;
    const xcb_rectangle_t r = toX(rect.translated(m_stripRect.topLeft()));
    xcb_poly_fill_rectangle(m_connection, m_window, m_windowGc, 1, &r);
}

bool X11ScrollSurface::draw(bool whole) {
    if (!prepare())
        return false;
    const int width = m_stripRect.width();
    const int height = m_stripRect.height();
    int left = 0;
    int right = 0;
    // The caption's span, cut to the strip. A caption 100 wide at -30 in a strip of 400 gives left
    // 0 and right 70, and the copy starts at pixel 30 of the pixmap. The sum is made in 64 bits so
    // that a large offset cannot overflow. With no caption both stay 0.
    if (m_left && m_pixmap) {
        left = std::clamp(*m_left, 0, width);
        right = int(std::clamp<qint64>(qint64(*m_left) + m_captionSize.width(), 0, width));
    }
    if (whole) {
        fill(QRect(0, 0, left, height));
        fill(QRect(right, 0, width - right, height));
    } else {
        // Only what the caption covered before and covers no longer.
        fill(QRect(m_drawnLeft, 0, std::min(m_drawnRight, left) - m_drawnLeft, height));
        // Moving from 10..110 to 8..108, the first fill has width 8 - 10 and is skipped, and this
        // one clears 108 to 110.
        const int from = std::max(m_drawnLeft, right);
        fill(QRect(from, 0, m_drawnRight - from, height));
    }
    // The fills keep clear of the new span, so the caption does not flash to the background as it
    // moves.
    if (right > left) {
        xcb_copy_area(m_connection, m_pixmap, m_window, m_windowGc, int16_t(left - *m_left), 0,
                      int16_t(m_stripRect.x() + left), int16_t(m_stripRect.y()),
                      uint16_t(right - left), uint16_t(std::min(height, m_captionSize.height())));
    }
    m_drawnLeft = left;
    m_drawnRight = right;
    xcb_flush(m_connection);
    return true;
}
