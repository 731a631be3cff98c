#pragma once

#include "desktop/scrollsurface.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <xcb/xcb.h>

class QWindow;

// The caption lives in a pixmap on the X server, uploaded once per caption; placing it is one
// copy from that pixmap into the bar's window and one fill of the strip it left, clipped to the
// part of the strip that no sibling widget covers. Qt's own painting of the strip (expose,
// resize) shows the same pixels, and an expose is followed by a redraw from here.
class X11ScrollSurface : public QObject, public ScrollSurface {
public:
    // None when the display is not one the surface can draw on (no xcb connection, a visual
    // that is not 24-bit true colour, or an image byte order other than the machine's).
    static std::unique_ptr<X11ScrollSurface> create(QWidget *strip);
    ~X11ScrollSurface() override;

    void setCaption(const QImage &rendered) override;
    void setBackground(const QColor &colour) override;
    bool place(std::optional<int> left) override;
    void invalidate() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    X11ScrollSurface(QWidget *strip, xcb_connection_t *connection, xcb_window_t root);

    bool prepare();
    void attachTo(xcb_window_t window);
    void upload(const QImage &image);
    void updateClip();
    bool draw(bool whole);
    void fill(const QRect &rect);
    void redrawLater();

    QWidget *m_strip;
    xcb_connection_t *m_connection;
    xcb_window_t m_root;
    QPointer<QWindow> m_watched;

    xcb_window_t m_window = 0;
    bool m_windowUsable = false;   // of the root's depth, so the pixmap can be copied into it
    xcb_gcontext_t m_windowGc = 0; // clipped to the strip's uncovered part
    xcb_gcontext_t m_pixmapGc = 0;
    xcb_pixmap_t m_pixmap = 0;
    QSize m_captionSize; // of the uploaded caption, device pixels
    uint32_t m_background = 0;
    std::optional<int> m_left;
    int m_drawnLeft = 0; // the caption's span as last drawn, strip coordinates
    int m_drawnRight = 0;
    QRect m_stripRect; // in the window, device pixels
    bool m_clipValid = false;
    bool m_redrawQueued = false;
};
