#pragma once

#include <QColor>
#include <QImage>
#include <memory>
#include <optional>

class QWidget;

// Where the ticker's caption is drawn when the window system allows drawing outside the widget
// repaint path. The caption is handed over once per change, already rendered; after that it can
// be put at any pixel offset for the cost of one copy on the display server, so a caller may move
// it by whole ticks or by single pixels between them.
class ScrollSurface {
public:
    virtual ~ScrollSurface() = default;

    // The caption as rendered, in device pixels, opaque on the background colour.
    virtual void setCaption(const QImage &rendered) = 0;
    // The colour of the strip where no caption is.
    virtual void setBackground(const QColor &colour) = 0;
    // The caption's left edge in device pixels from the strip's left edge; none hides it. False
    // when nothing could be drawn (the window is not on screen, or is one the surface cannot
    // draw on): the caller then repaints the strip through the toolkit.
    virtual bool place(std::optional<int> left) = 0;
    // The strip's place or the widgets above it changed: draw it all again.
    virtual void invalidate() = 0;

    // The surface for this strip (a widget that the caller paints the same way when the toolkit
    // asks), or none when the window system has no such path or the user turned it off
    // (MORIWA_TICKER_DRAWING=qt): the caller then draws through the toolkit.
    static std::unique_ptr<ScrollSurface> create(QWidget *strip);
};
