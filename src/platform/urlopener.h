#pragma once

#include <QUrl>
#include <functional>

// Hands an article address to the system's web browser as one argument, never through a shell
// command line. The core only declares the seam: the desktop library installs the system's
// browser (DesktopServices::install), and tests install a recorder.
namespace UrlOpener {

using Opener = std::function<bool(const QUrl &url)>;

bool open(const QUrl &url);                // false when no browser could be started
void setOpener(Opener opener);             // empty restores the installed browser
void installSystemBrowser(Opener browser); // the real opener, supplied by the window's side

} // namespace UrlOpener
