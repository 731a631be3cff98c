#include "backingstorescroll.h"

#include <QBackingStore>
#include <QPainter>
#include <QWidget>
#include <QWindow>

bool scrollInBackingStore(QWidget *widget, const QRect &area, int dx,
                          const std::function<void(QPainter &, const QRect &)> &paint) {
    QWidget *window = widget->window();
    QBackingStore *store = window->backingStore();
    QWindow *handle = window->windowHandle();
    if (!store || !handle || !handle->isExposed() || !widget->isVisible() ||
        store->size() != window->size())
        return false;
    const QPoint offset = widget->mapTo(window, QPoint(0, 0));
    const QRect target = area.translated(offset);
    if (!store->scroll(target, dx, 0))
        return false;
    const QRegion open = QRegion(target) - target.translated(dx, 0);
    store->beginPaint(open);
    {
        QPainter painter(store->paintDevice());
        painter.setClipRegion(open);
        painter.translate(offset);
        paint(painter, open.boundingRect().translated(-offset));
    }
    store->endPaint();
    store->flush(target, handle);
    return true;
}
