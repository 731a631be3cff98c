/*
 * Starts from the widget's rectangle, cuts it to the parent's, then takes away each later sibling
 * that is neither hidden nor a window, with all rectangles shifted by the widget's position into
 * its own coordinates.
 */
#include "uncoveredpart.h"

#include <QWidget>

QRegion uncoveredPart(const QWidget *widget) {
    QRegion region(widget->rect());
    const QWidget *parent = widget->parentWidget();
    if (!parent || widget->isWindow())
        return region;
    region &= QRegion(parent->rect().translated(-widget->pos()));
    bool above = false; // the children come in stacking order, the lowest first
    for (const QObject *child : parent->children()) {
        const auto *w = qobject_cast<const QWidget *>(child);
        if (above && w && !w->isWindow() && !w->isHidden())
            region -= w->geometry().translated(-widget->pos());
        // Updated after the test above, so the widget is not subtracted from itself.
        above = above || child == widget;
    }
    return region;
}
