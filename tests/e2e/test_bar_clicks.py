#!/usr/bin/env python3
"""Clicks on the ticker's caption never move the bar; only a drag does. With the pointer resting
on the caption (pause on hover holds the headline under it), a click leaves the bar where it is,
also once the pointer has moved on afterwards; each of three double-clicks opens the headline;
a drag with the left button held moves the bar with the pointer. Run twice: without a window
manager (the bar follows the pointer itself) and under openbox (the window manager's own move,
which took the pointer at the press and swallowed the second click of a double-click)."""

import os
import subprocess
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import DRAG_STEPS, TWIPS_PER_PIXEL, WHITE, bar_settings, check, run  # noqa: E402

BAR_WIDTH = 800
ON_CAPTION = (120, 5)  # within the first headline, which stands at the bar's left edge
SLOW_TICKER = {"ScrollSpeed": 1000, "ScrollWidth": TWIPS_PER_PIXEL}
DRAG_BY = (150, 120)
WM_LIMIT = 10


def start_openbox(s):
    s._start_helper("openbox", ["openbox", "--sm-disable"])

    def managing():
        out = s.xtool("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
        return "window id" in out
    s.wait_until("openbox to manage the screen", managing, WM_LIMIT)


def framed_bar(s, program):
    """The bar under a window manager, which puts it into a frame of its own: a mapped window of
    the program at any depth, titled "Moriwa", that is no message box."""
    def found():
        out = s.xtool("xdotool", "search", "--all", "--onlyvisible", "--pid", str(program.pid),
                      "--name", "^Moriwa$", check=False)
        windows = [int(w) for w in out.split() if not s.is_dialog(int(w))]
        return windows[0] if windows else None
    return s.wait_until("the bar of %s under the window manager" % program.tag, found)


def place(s, bar):
    g = s.geometry(bar)
    return (g.x, g.y)


def clicks_and_drag(s, tag, framed=False):
    s.write_settings(bar_settings(BAR_WIDTH, **SLOW_TICKER) + [("PauseOnHover", 1)])
    s.pointer_to_screen(*ON_CAPTION)
    gets = s.count_gets("/")
    program = s.start_program(tag, extra_env=s.browser_env())
    bar = framed_bar(s, program) if framed else s.wait_for_bar(program)
    s.wait_for_get("/", gets + 1)
    # The first tick after the fetch puts the headline at the left edge, under the pointer.
    def headline_under_pointer():
        g = s.geometry(bar)
        text = s.image(tag + "-start", bar).extent([WHITE], (0, 0, g.width - 20, g.height))
        return text is not None and text.left < ON_CAPTION[0] < text.right
    s.wait_until("the headline under the pointer", headline_under_pointer)
    start = place(s, bar)
    opened = len(s.opened())

    s.click(bar, *ON_CAPTION)
    s.pointer_to_screen(ON_CAPTION[0] + 200, ON_CAPTION[1] + 150)
    time.sleep(0.3)
    check(place(s, bar) == start, "%s: after a click the bar went from %s to %s"
          % (tag, start, place(s, bar)), s)

    for n in range(1, 4):
        s.double_click(bar, *ON_CAPTION)
        s.wait_for_opened(opened + n)
    check(place(s, bar) == start, "%s: after three double-clicks the bar went from %s to %s"
          % (tag, start, place(s, bar)), s)

    s.drag(bar, ON_CAPTION, (ON_CAPTION[0] + DRAG_BY[0], ON_CAPTION[1] + DRAG_BY[1]))
    s.wait_until("the bar to follow the drag", lambda: place(s, bar) != start)
    moved = place(s, bar)
    print("%s: bar at %s, after a click and three double-clicks still there, dragged to %s"
          % (tag, start, moved))
    # A window manager's move takes over at a motion event and moves the bar by the pointer's
    # travel from there: the bar may lag by the last step before it (a pixel or two with a
    # hand on a mouse, a whole step of xdotool's drag).
    lag = [abs(start[i] + DRAG_BY[i] - moved[i]) for i in (0, 1)]
    allowed = [DRAG_BY[i] // DRAG_STEPS + 2 for i in (0, 1)]
    check(lag[0] <= allowed[0] and lag[1] <= allowed[1], "%s: a drag by %s moved the bar from %s "
          "to %s" % (tag, DRAG_BY, start, moved), s)
    s.pointer_to_screen(moved[0] + 400, moved[1] + 300)
    time.sleep(0.3)
    check(place(s, bar) == moved, "%s: the bar followed the pointer after the drag" % tag, s)
    program.end()


def test(s):
    clicks_and_drag(s, "no-wm")
    start_openbox(s)
    clicks_and_drag(s, "openbox", framed=True)


if __name__ == "__main__":
    try:
        subprocess.run(["openbox", "--version"], stdout=subprocess.DEVNULL, timeout=10,
                       check=True)
    except (OSError, subprocess.SubprocessError):
        print("FAIL: openbox is not installed (scripts/install-deps installs it)")
        sys.exit(1)
    sys.exit(run(test))
