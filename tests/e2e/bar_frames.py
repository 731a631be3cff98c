"""Screenshots of a part of a window a few tens of milliseconds apart, straight from the X server
(XGetImage through ctypes, standard library only): a process a shot, as `import` takes, would
space them ten times wider.

    with BarFrames(display, window, (x, y, width, height)) as frames:
        shots = frames.record(seconds, every=0.02)   # [(monotonic seconds, bytes), ...]
    longest_still(shots)                              # seconds"""

import ctypes
import ctypes.util
import time

ALL_PLANES = ctypes.c_ulong(0xFFFFFFFF)
Z_PIXMAP = 2

# Xlib's own handler ends the process on an error, such as BadMatch from a window not yet (or no
# longer) viewable; a shot of such a window is None instead.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_errors = ERROR_HANDLER(lambda display, event: 0)


class BarFrames:
    def __init__(self, display, window, box):
        self._x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        x11 = self._x11
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XGetImage.restype = ctypes.c_void_p
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                  ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        x11.XSetErrorHandler.argtypes = [ERROR_HANDLER]
        x11.XSetErrorHandler.restype = ctypes.c_void_p
        x11.XSetErrorHandler(_ignore_errors)
        self._display = x11.XOpenDisplay(display.encode())
        if not self._display:
            raise RuntimeError("cannot open display %s" % display)
        self._window = window
        self._box = box

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self._x11.XCloseDisplay(self._display)

    def shot(self):
        """The box's pixels now, or None when the window cannot be read (unmapped)."""
        x, y, width, height = self._box
        image = self._x11.XGetImage(self._display, self._window, x, y, width, height,
                                    ALL_PLANES, Z_PIXMAP)
        if not image:
            return None
        # XImage on LP64: char *data at 16, int bytes_per_line at 44.
        data = ctypes.c_void_p.from_address(image + 16).value
        per_line = ctypes.c_int.from_address(image + 44).value
        pixels = ctypes.string_at(data, per_line * height)
        self._x11.XFree(data)
        self._x11.XFree(image)
        return pixels

    def record(self, seconds, every=0.02, until=None):
        """Shots every `every` seconds for at most `seconds`, or until until() is true."""
        shots = []
        end = time.monotonic() + seconds
        next_at = time.monotonic()
        while time.monotonic() < end and not (until and until()):
            pixels = self.shot()
            shots.append((time.monotonic(), pixels))
            next_at += every
            time.sleep(max(0.0, next_at - time.monotonic()))
        return shots


def longest_still(shots, blank=None):
    """The longest time the shots show the same pixels: from the first shot of a run of equal
    ones to the first shot that differs (the end of the record for the last run), in seconds,
    and when that run began. Runs whose pixels are blank (blank(pixels) true: nothing drawn
    there to move) do not count."""
    if not shots:
        return 0.0, None
    longest, at = 0.0, None
    start, pixels = shots[0]
    for when, now in shots[1:] + [(shots[-1][0], None)]:
        if now != pixels or now is None:
            if when - start > longest and not (blank and blank(pixels)):
                longest, at = when - start, start
            start, pixels = when, now
    return longest, at


def largest_spacing(shots):
    """The widest time between two shots in a row, in seconds."""
    return max((b[0] - a[0] for a, b in zip(shots, shots[1:])), default=0.0)
