#pragma once

#include <QPoint>

class QWidget;

// Moves a borderless window with the mouse while the left button is held: through the window
// manager's own move where it offers one, otherwise by following the cursor. The move starts
// only once the pointer has travelled the platform's drag distance with the button held, so a
// click or a double-click never moves the window: a move taken by the window manager at the
// press would swallow the second click of a double-click, and a release that came before the
// window manager took the move left the window following the pointer until the next click.
class WindowDrag {
public:
    explicit WindowDrag(QWidget *window)
        : m_window(window) {}

    // The left button went down with the cursor here (screen pixels).
    void press(const QPoint &cursor);
    // The cursor moved; leftHeld says whether the left button is still down.
    void follow(const QPoint &cursor, bool leftHeld);
    void end() { m_state = State::Idle; }
    bool isFollowing() const { return m_state == State::CatchingUp || m_state == State::Following; }

    // How far the pointer must travel before a press becomes a move; the platform's own
    // distance unless set (tests).
    void setStartDistance(int pixels) { m_startDistance = pixels; }

private:
    enum class State { Idle, Pressed, CatchingUp, Following };
    int startDistance() const;

    QWidget *m_window;
    QPoint m_pressed; // where the button went down
    QPoint m_grab;    // the cursor's place relative to the window's top-left corner
    State m_state = State::Idle;
    int m_startDistance = -1;
};
