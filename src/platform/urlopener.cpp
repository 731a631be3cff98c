#include "urlopener.h"

#include <QDesktopServices>

namespace UrlOpener {
namespace {

Opener &opener() {
    static Opener value;
    return value;
}

} // namespace

void setOpener(Opener o) {
    opener() = std::move(o);
}

bool open(const QUrl &url) {
    if (opener())
        return opener()(url);
    return QDesktopServices::openUrl(url);
}

} // namespace UrlOpener
