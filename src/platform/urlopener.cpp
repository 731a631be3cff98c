/*
 * Sends an address to the opener when one is set, otherwise to the installed browser.
 */
#include "urlopener.h"

namespace UrlOpener {
namespace {

Opener &opener() {
    static Opener value;
    return value;
}

Opener &systemBrowser() {
    static Opener value;
    return value;
}

} // namespace

void setOpener(Opener o) {
    opener() = std::move(o);
}

void installSystemBrowser(Opener browser) {
    systemBrowser() = std::move(browser);
}

bool open(const QUrl &url) {
    if (opener())
        return opener()(url);
    // Tested first, because calling an empty std::function throws.
    return systemBrowser() && systemBrowser()(url);
}

} // namespace UrlOpener
