/*
 * Wraps the xcb requests so that replies and errors are freed and a failure comes back as an empty
 * value. Reads wait for the server's answer. Event selection is counted per window and mask in a
 * table the whole program shares: the first watcher may add the bit, the last one takes it away,
 * and only if it was added here.
 */
#include "xcbcalls.h"

#include <QGuiApplication>
#include <QHash>
#include <QPair>

namespace XcbCalls {

namespace {

// How many watchers hear one kind of a window's events, and whether this program added them.
struct Hearing {
    int watchers = 0;
    bool added = false;
};
using Heard = QPair<xcb_window_t, uint32_t>; // the window and the mask bit
QHash<Heard, Hearing> &hearings() {
    static QHash<Heard, Hearing> map;
    return map;
}

Reply<xcb_get_window_attributes_reply_t> attributesOf(xcb_connection_t *c, xcb_window_t window) {
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), &error));
    std::free(error);
    return attributes;
}

void setEventMask(xcb_connection_t *c, xcb_window_t window, uint32_t mask) {
    check(c, xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &mask));
}

} // namespace

xcb_connection_t *connection() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// The root of the first screen in the server's list.
xcb_window_t rootWindow(xcb_connection_t *c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
}

xcb_atom_t atom(xcb_connection_t *c, const char *name) {
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, false, uint16_t(qstrlen(name)), name), &error));
    std::free(error);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The length asked for is in 32-bit units, while the reply's length is in bytes, hence the
// division: three atoms come back as 12 bytes and give three values. A missing property has format
// 0 and ends in the empty list; one of another type comes with no bytes and is empty too.
std::vector<quint32> readProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                  xcb_atom_t type, uint32_t maxValues) {
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        c, xcb_get_property(c, false, window, name, type, 0, maxValues), &error));
    std::free(error);
    if (!reply || reply->format != 32)
        return {};
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
    return std::vector<quint32>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// Waits until the server has handled the request, then drops the error, if there was one.
void check(xcb_connection_t *c, xcb_void_cookie_t cookie) {
    std::free(xcb_request_check(c, cookie));
}

// Only the first watcher reaches the server. Setting the event mask replaces all of it, so the
// current mask is read and the bit joined to it: 0101 with the bit 0010 becomes 0111. Had the bit
// been there already, added stays false and the mask is left alone.
void hearEvents(xcb_connection_t *c, xcb_window_t window, uint32_t mask) {
    Hearing &hearing = hearings()[Heard(window, mask)];
    if (hearing.watchers++ > 0)
        return;
    const auto attributes = attributesOf(c, window);
    hearing.added = attributes && !(attributes->your_event_mask & mask);
    if (hearing.added)
        setEventMask(c, window, attributes->your_event_mask | mask);
}

// Must pair with an earlier hearEvents of the same window and mask; a call without one does
// nothing. With two watchers the first stop only lowers the count to 1, and the second gets past
// it.
void stopHearingEvents(xcb_connection_t *c, xcb_window_t window, uint32_t mask) {
    const auto found = hearings().find(Heard(window, mask));
    if (found == hearings().end() || --found->watchers > 0)
        return;
    // Copied first, since erasing the entry makes found invalid.
    const bool added = found->added;
    hearings().erase(found);
    if (!added)
        return;                                          // Qt's own, or gone when first asked
    if (const auto attributes = attributesOf(c, window)) // else gone already
        setEventMask(c, window, attributes->your_event_mask & ~mask);
}

// A window's own geometry gives its position relative to its parent, which may be a window
// manager's frame, so only the size is taken from it. The position comes from translating the
// window's corner 0,0 to the root.
QRect frameOf(xcb_connection_t *c, xcb_window_t window) {
    xcb_generic_error_t *error = nullptr;
    Reply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(c, xcb_get_geometry(c, window), &error));
    std::free(error);
    error = nullptr;
    Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, rootWindow(c), 0, 0), &error));
    std::free(error);
    if (!geometry || !origin)
        return QRect();
    return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
}

} // namespace XcbCalls
