#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QRect>
#include <array>

class QWindow;

// What a docked bar tells an X11 window manager, and the full-screen windows it steps aside
// for. Elsewhere (no X11 connection) every call does nothing and nothing is ever full screen,
// so the bar is never worse off than a free bar.
namespace X11Dock {

// True when the program talks to an X server.
bool available();

// The window as a dock (_NET_WM_WINDOW_TYPE_DOCK) or as the ordinary window it was. Window
// managers read the type when a window is mapped: set it while the window is hidden.
void setDockType(QWindow *window, bool dock);

// _NET_WM_STRUT_PARTIAL and the older _NET_WM_STRUT (its first four values), or neither when
// every value is zero: the strip the window manager keeps free of other windows.
void setStrut(QWindow *window, const std::array<quint32, 12> &strut);

} // namespace X11Dock

// Watches the active window (_NET_ACTIVE_WINDOW) and its _NET_WM_STATE: fullScreenChanged(true)
// while it is full screen with its centre on the watched screen, false once it leaves full
// screen, moves away or another window becomes active.
class FullScreenWatch : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit FullScreenWatch(QObject *parent = nullptr);
    ~FullScreenWatch() override;

    // The screen in the window system's pixels; an empty rectangle stops watching.
    void watch(const QRect &screen);
    bool isFullScreen() const { return m_fullScreen; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);

private:
    enum Atom { ActiveWindow, State, FullScreen, AtomCount };

    void followActive();
    void follow(quint32 window);
    void evaluate();

    std::array<quint32, AtomCount> m_atoms{};
    QRect m_screen;
    quint32 m_active = 0; // the active window whose properties are watched
    bool m_fullScreen = false;
    bool m_filtering = false;
};
