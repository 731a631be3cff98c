#include "backingstorescroll.h"

#include <QBackingStore>
#include <QWidget>
#include <QWindow>

bool scrollInBackingStore(
    QWidget *widget, const QRect &area, int dx,
    const std::function<void(QPaintDevice *, const QPoint &, const QRect &)> &paint) {
    QWidget *window = widget->window();
    QBackingStore *store = window->backingStore();
    QWindow *handle = window->windowHandle();
    if (!store || !handle || !handle->isExposed() || !widget->isVisible() ||
        store->size() != window->size())
        return false;
    const QPoint offset = widget->mapTo(window, QPoint(0, 0));
    const QRect target = area.translated(offset);
    // Where the backing store cannot scroll (Wayland's shared-memory buffers before Qt 6.6, a
    // fractional device pixel ratio) the whole rectangle is painted instead: still no update
    // request, and a buffer shared with the compositor sends no pixels.
    QRect open = target;
    if (store->scroll(target, dx, 0)) {
        // A rectangle scrolled sideways leaves one rectangle open: all of it when dx is its width.
        const QRect moved = target.translated(dx, 0) & target;
        if (!moved.isEmpty())
            open = dx < 0 ? QRect(moved.right() + 1, target.top(), -dx, target.height())
                          : QRect(target.left(), target.top(), dx, target.height());
    }
    store->beginPaint(open);
    paint(store->paintDevice(), offset, open.translated(-offset));
    store->endPaint();
    store->flush(target, handle);
    return true;
}
