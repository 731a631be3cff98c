/*
 * Passes each message to the first receiver that is set: the handler, then the presenter, then
 * stderr.
 */
#include "messagebox.h"

#include <cstdio>

namespace MessageBox {
namespace {

Handler &handler() {
    // Built on first use, so it can be set even while other static objects are still being
    // initialised.
    static Handler value;
    return value;
}

Handler &presenter() {
    static Handler value;
    return value;
}

} // namespace

QString title() {
    return QStringLiteral("Moriwa");
}

void setHandler(Handler h) {
    handler() = std::move(h);
}

void installPresenter(Handler box) {
    presenter() = std::move(box);
}

void show(const QString &text, Icon icon) {
    if (handler()) {
        handler()(text, icon);
        return;
    }
    if (presenter()) {
        presenter()(text, icon);
        return;
    }
    std::fprintf(stderr, "moriwa: %s\n", text.toLocal8Bit().constData());
}

} // namespace MessageBox
