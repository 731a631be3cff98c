"""When a window is drawn on, from the X server's DAMAGE extension (libX11 and libXdamage through
ctypes, no other module): every drawing request on the window, a copy of the ticker's caption
included, reports its rectangle. A watcher on a thread of its own notes the monotonic time each
report arrives.

    watch = DamageWatch(":73", window_id)
    watch.start(); ...; watch.stop()
    watch.events  # [(monotonic seconds, x, y, width, height), ...]"""

import ctypes
import ctypes.util
import os
import select
import struct
import threading
import time

X_DAMAGE_NOTIFY = 0  # XDamageNotify, added to the extension's event base
REPORT_RAW_RECTANGLES = 0


def _libraries():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    damage = ctypes.CDLL(ctypes.util.find_library("Xdamage") or "libXdamage.so.1")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
    x11.XPending.argtypes = [ctypes.c_void_p]
    x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.c_ulong),
                               ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                               ctypes.POINTER(ctypes.c_char_p)]
    x11.XFree.argtypes = [ctypes.c_void_p]
    damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                             ctypes.POINTER(ctypes.c_int)]
    damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
    damage.XDamageCreate.restype = ctypes.c_ulong
    return x11, damage


def find_window(display_name, name):
    """The top-level window of that name (WM_NAME), or None."""
    x11, _ = _libraries()
    display = x11.XOpenDisplay(display_name.encode())
    if not display:
        raise RuntimeError("cannot open display " + display_name)
    try:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.POINTER(ctypes.c_ulong)()
        count = ctypes.c_uint()
        if not x11.XQueryTree(display, x11.XDefaultRootWindow(display), ctypes.byref(root),
                              ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count)):
            return None
        found = None
        for i in range(count.value):
            text = ctypes.c_char_p()
            if x11.XFetchName(display, children[i], ctypes.byref(text)) and text.value:
                if text.value.decode(errors="replace") == name:
                    found = children[i]
                x11.XFree(text)
        if children:
            x11.XFree(children)
        return found
    finally:
        x11.XCloseDisplay(display)


class DamageWatch:
    def __init__(self, display_name, window):
        self.events = []
        self._x11, self._damage = _libraries()
        self._display = self._x11.XOpenDisplay(display_name.encode())
        if not self._display:
            raise RuntimeError("cannot open display " + display_name)
        event_base, error_base = ctypes.c_int(), ctypes.c_int()
        if not self._damage.XDamageQueryExtension(self._display, ctypes.byref(event_base),
                                                  ctypes.byref(error_base)):
            raise RuntimeError("no DAMAGE extension")
        self._notify = event_base.value + X_DAMAGE_NOTIFY
        self._damage.XDamageCreate(self._display, window, REPORT_RAW_RECTANGLES)
        self._x11.XSync(self._display, 0)
        self._stopping = threading.Event()
        self._thread = threading.Thread(target=self._run, daemon=True)

    def start(self):
        self._thread.start()

    def stop(self):
        self._stopping.set()
        self._thread.join(5)
        self._x11.XCloseDisplay(self._display)

    def _run(self):
        fd = self._x11.XConnectionNumber(self._display)
        event = ctypes.create_string_buffer(192)  # sizeof(XEvent) on LP64
        while not self._stopping.is_set():
            self._x11.XFlush(self._display)
            select.select([fd], [], [], 0.05)
            while self._x11.XPending(self._display):
                self._x11.XNextEvent(self._display, event)
                arrived = time.monotonic()
                if struct.unpack_from("i", event.raw, 0)[0] != self._notify:
                    continue
                # XDamageNotifyEvent on LP64: ... Time timestamp at 56, XRectangle area at 64.
                x, y, width, height = struct.unpack_from("hhHH", event.raw, 64)
                self.events.append((arrived, x, y, width, height))


def longest_stop(times, start, end):
    """The longest time in [start, end] with no time of `times` (sorted) inside it: its length
    in seconds and where it begins."""
    inside = [t for t in times if start <= t <= end]
    points = [start] + inside + [end]
    best, at = 0.0, start
    for a, b in zip(points, points[1:]):
        if b - a > best:
            best, at = b - a, a
    return best, at


if __name__ == "__main__":
    import sys
    window = find_window(os.environ.get("DISPLAY", ":0"), sys.argv[1] if len(sys.argv) > 1 else "Moriwa")
    print(window)
