#pragma once

#include <QStringList>

// The window system the program runs on. A frameless bar that places itself and stays on top
// needs X11: a Wayland session lets no window choose its place. Under Wayland with XWayland at
// hand the program runs on X11, unless the user chose a platform.
namespace PlatformChoice {

struct Environment {
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString x11Display;     // DISPLAY
    QString platform;       // QT_QPA_PLATFORM
};

// The rule: true when X11 should be chosen for the user.
bool prefersX11(const Environment &environment, const QStringList &arguments);

// Applies the rule to this process before the application object is made.
void apply(int argc, char *argv[]);

} // namespace PlatformChoice
