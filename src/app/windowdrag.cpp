#include "windowdrag.h"

#include <QWidget>
#include <QWindow>

void WindowDrag::begin(const QPoint &cursor) {
    QWindow *handle = m_window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    m_grab = cursor - m_window->pos();
    m_following = true;
}

void WindowDrag::follow(const QPoint &cursor) {
    if (m_following)
        m_window->move(cursor - m_grab);
}
