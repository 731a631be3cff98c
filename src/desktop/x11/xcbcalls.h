#pragma once

#include <QRect>
#include <cstdlib>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

// The few xcb calls the dock makes on Qt's own connection, with errors taken back here rather
// than shown as Qt's warnings: a window read may be gone already.
namespace XcbCalls {

struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Qt's connection, or none when the program does not talk to an X server.
xcb_connection_t *connection();
xcb_window_t rootWindow(xcb_connection_t *c);
xcb_atom_t atom(xcb_connection_t *c, const char *name);

// A 32-bit property of window, at most maxValues of it; empty when the window has none.
std::vector<quint32> readProperty(xcb_connection_t *c, xcb_window_t window, xcb_atom_t name,
                                  xcb_atom_t type, uint32_t maxValues);

void check(xcb_connection_t *c, xcb_void_cookie_t cookie);

// Adds the events of one mask bit (XCB_EVENT_MASK_PROPERTY_CHANGE, say) to what this client
// hears from window, as long as one watcher asks for them: the connection is Qt's own, which
// hears the root window and its own windows already, and what it heard before is never taken
// away.
void hearEvents(xcb_connection_t *c, xcb_window_t window, uint32_t mask);
void stopHearingEvents(xcb_connection_t *c, xcb_window_t window, uint32_t mask);

// The window's rectangle in the root window's coordinates, or an empty one when it is gone.
QRect frameOf(xcb_connection_t *c, xcb_window_t window);

} // namespace XcbCalls
