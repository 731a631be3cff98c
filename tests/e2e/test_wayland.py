#!/usr/bin/env python3
"""In a Wayland session with an X display at hand (XWayland), the program runs on X11, where
its frameless bar can place itself: started with WAYLAND_DISPLAY naming a socket that does not
exist, no QT_QPA_PLATFORM and DISPLAY on Xvfb, the bar maps where the settings file puts it."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import TWIPS_PER_PIXEL, bar_settings, check, run  # noqa: E402

PLACE = (300, 200)  # where the settings put the bar, in pixels
BAR_WIDTH = 500


def test(s):
    s.write_settings(bar_settings(BAR_WIDTH, WindowLeft=PLACE[0] * TWIPS_PER_PIXEL,
                                  WindowTop=PLACE[1] * TWIPS_PER_PIXEL))
    program = s.start_program("wayland", {"WAYLAND_DISPLAY": "moriwa-e2e-no-such-wayland",
                                          "XDG_SESSION_TYPE": "wayland",
                                          "QT_QPA_PLATFORM": None})
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    geometry = s.geometry(bar)
    print("bar window 0x%x: %s" % (bar, geometry))
    s.screenshot("wayland-bar", bar)
    check((geometry.x, geometry.y) == PLACE,
          "the bar mapped at %s, not where the settings put it, %s" % (geometry[:2], PLACE), s)
    check(geometry.width == BAR_WIDTH, "the bar is %d px wide, not %d" % (geometry.width,
                                                                           BAR_WIDTH), s)


if __name__ == "__main__":
    sys.exit(run(test))
