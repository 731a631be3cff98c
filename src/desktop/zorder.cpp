#include "zorder.h"

#include <QWidget>

namespace ZOrder {

void setTopmost(QWidget *window, bool topmost) {
    const bool wasVisible = window->isVisible();
    if (isTopmost(window) != topmost)
        window->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);
    // Changing a window flag may hide the window on some platforms.
    if (wasVisible && !window->isVisible())
        window->show();
    if (topmost)
        window->raise();
}

bool isTopmost(const QWidget *window) {
    return window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

} // namespace ZOrder
