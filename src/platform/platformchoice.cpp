/*
 * Sets QT_QPA_PLATFORM to xcb when both displays are named and neither the environment nor the
 * command line picks a platform.
 */
#include "platformchoice.h"

#include <QByteArray>

namespace PlatformChoice {
namespace {

bool choosesPlatform(const QStringList &arguments) {
    for (const QString &argument : arguments) {
        // The value may follow as the next argument or be joined, as in -platform=wayland;
        // -platformtheme matches neither form.
        if (argument == u"-platform" || argument == u"--platform" ||
            argument.startsWith(u"-platform=") || argument.startsWith(u"--platform="))
            return true;
    }
    return false;
}

} // namespace

bool prefersX11(const Environment &environment, const QStringList &arguments) {
    // A variable that is unset and one set to an empty text both read as empty, so neither counts.
    return !environment.waylandDisplay.isEmpty() && !environment.x11Display.isEmpty() &&
           environment.platform.isEmpty() && !choosesPlatform(arguments);
}

void apply(int argc, char *argv[]) {
    const Environment environment{qEnvironmentVariable("WAYLAND_DISPLAY"),
                                  qEnvironmentVariable("DISPLAY"),
                                  qEnvironmentVariable("QT_QPA_PLATFORM")};
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (prefersX11(environment, arguments))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("xcb"));
}

} // namespace PlatformChoice
