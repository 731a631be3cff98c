/*
 * Passes a message to the first non-empty callback, trying a handler before a presenter. A
 * detailed message that no detailed callback takes is joined into one text and sent down the plain
 * route, which ends at stderr.
 */
#include "messagebox.h"

#include <cstdio>

namespace MessageBox {
namespace {

// Built on the first call, so a handler can be set even while other files' globals are still being
// initialised.
Handler &handler() {
    static Handler value;
    return value;
}

Handler &presenter() {
    static Handler value;
    return value;
}

DetailedHandler &detailedHandler() {
    static DetailedHandler value;
    return value;
}

DetailedHandler &detailedPresenter() {
    static DetailedHandler value;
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

void setDetailedHandler(DetailedHandler h) {
    detailedHandler() = std::move(h);
}

void installDetailedPresenter(DetailedHandler box) {
    detailedPresenter() = std::move(box);
}

// A recording handler of plain messages comes before the real box, as for show().
void showDetailed(const QString &text, const QString &details) {
    if (detailedHandler())
        return detailedHandler()(text, details);
    if (!handler() && detailedPresenter())
        return detailedPresenter()(text, details);
    // Also reached when a plain handler is set and a detailed box installed: text "A" with details
    // "B" arrives as "A\r\n\r\nB", with Icon::None.
    show(details.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + details);
}

} // namespace MessageBox
