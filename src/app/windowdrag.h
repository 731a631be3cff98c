#pragma once

#include <QPoint>

class QWidget;

// Moves a borderless window with the mouse while the left button is held: through the window
// manager's own move where it offers one, otherwise by following the cursor.
class WindowDrag {
public:
    explicit WindowDrag(QWidget *window)
        : m_window(window) {}

    void begin(const QPoint &cursor);
    void follow(const QPoint &cursor);
    void end() { m_following = false; }
    bool isFollowing() const { return m_following; }

private:
    QWidget *m_window;
    QPoint m_grab; // the cursor's place relative to the window's top-left corner
    bool m_following = false;
};
