#include "windowdrag.h"

#include <QGuiApplication>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

void WindowDrag::press(const QPoint &cursor) {
    m_pressed = cursor;
    m_state = State::Pressed;
}

void WindowDrag::follow(const QPoint &cursor, bool leftHeld) {
    if (!leftHeld) {
        // The release went elsewhere (a grab, a window manager's move): nothing follows it.
        end();
        return;
    }
    if (m_state == State::Pressed && (cursor - m_pressed).manhattanLength() >= startDistance())
        start();
    if (m_state == State::Following)
        m_window->move(cursor - m_grab);
}

void WindowDrag::start() {
    QWindow *handle = m_window->windowHandle();
    if (handle && handle->startSystemMove()) {
        m_state = State::Idle; // the window manager moves it from here
        return;
    }
    // Follows from where the button went down, so the window catches up with the pointer.
    m_grab = m_pressed - m_window->pos();
    m_state = State::Following;
}

int WindowDrag::startDistance() const {
    return m_startDistance >= 0 ? m_startDistance
                                : QGuiApplication::styleHints()->startDragDistance();
}
