#pragma once

#include <QRect>
#include <functional>

class QPaintDevice;
class QWidget;

// Scrolls a rectangle of a widget by dx pixels inside its window's backing store and paints the
// columns the scroll leaves open at once, outside the widget repaint path: no update request is
// posted, nothing else is painted and one flush sends the change (on X11 a copy inside Qt's
// pixmap on the server and the open columns). Where the backing store cannot scroll, the whole
// rectangle is painted. The rectangle must not lie under another widget.
// paint gets the backing store's paint device, where the widget's origin lies on it and the
// part to paint in the widget's coordinates, and must cover that part and nothing else.
// False, with nothing done, when the window is not on screen or its backing store is not yet its
// size: the caller then goes through the toolkit.
bool scrollInBackingStore(QWidget *widget, const QRect &area, int dx,
                          const std::function<void(QPaintDevice *device, const QPoint &origin,
                                                   const QRect &open)> &paint);
