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
    if (m_state == State::Pressed) {
        if ((cursor - m_pressed).manhattanLength() < startDistance())
            return;
        // The window first catches up with the pointer's travel since the press, so that the
        // point it was grabbed at stays under the pointer.
        m_grab = m_pressed - m_window->pos();
        m_window->move(cursor - m_grab);
        m_state = State::CatchingUp;
        return;
    }
    if (m_state == State::CatchingUp) {
        // Handed to the window manager only now that it has the caught-up place: it moves the
        // window by the pointer's travel from where the window stands when it takes over.
        QWindow *handle = m_window->windowHandle();
        if (handle && handle->startSystemMove()) {
            m_state = State::Idle;
            return;
        }
        m_state = State::Following;
    }
    if (m_state == State::Following)
        m_window->move(cursor - m_grab);
}

int WindowDrag::startDistance() const {
    return m_startDistance >= 0 ? m_startDistance
                                : QGuiApplication::styleHints()->startDragDistance();
}
