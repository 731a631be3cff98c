#pragma once

#include <QUrl>
#include <functional>

// Hands an article address to the system's web browser as one argument, never through a shell
// command line. Tests install a recorder.
namespace UrlOpener {

using Opener = std::function<bool(const QUrl &url)>;

bool open(const QUrl &url);    // false when no browser could be started
void setOpener(Opener opener); // empty restores the system's browser

} // namespace UrlOpener
