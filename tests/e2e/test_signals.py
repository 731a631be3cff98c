#!/usr/bin/env python3
"""Ending the real program with a signal, as a session's end, Ctrl+C or a closed terminal does:
SIGTERM, SIGINT and SIGHUP each leave the way the exit item does, with status 0, the tray icon
removed and the settings file written with the window's place. A copy started right after the
exit comes up at once, in that place, and is not refused as a second copy."""

import os
import signal
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (MENU_BACKGROUND_X, SETTINGS_KEYS, TWIPS_PER_PIXEL,  # noqa: E402
                        bar_settings, check, parse_settings, run)

BAR_WIDTH = 800
SLOW_TICKER = {"ScrollSpeed": 1000, "ScrollWidth": TWIPS_PER_PIXEL}
DRAG_BY = (240, 160)
EXIT_LIMIT = 10


def start(s, tag):
    gets = s.count_gets("/")
    program = s.start_program(tag)
    bar = s.wait_for_bar(program)
    icon = s.wait_for_tray_icon(program)
    s.wait_for_get("/", gets + 1)
    return program, bar, icon


def saved_place(s):
    text = s.settings_text()
    check(text is not None, "no settings file after the signal", s)
    pairs = parse_settings(text)
    check(tuple(k for k, _ in pairs) == SETTINGS_KEYS,
          "the settings file's keys are %s" % [k for k, _ in pairs], s)
    values = dict(pairs)
    return tuple(float(values[k]) for k in ("WindowLeft", "WindowTop", "WindowWidth"))


def end_with(s, program, bar, icon, signum):
    """Moves the bar, sends the signal; the program must save that place and end cleanly."""
    start_place = s.geometry(bar)
    grip = (MENU_BACKGROUND_X, start_place.height // 2)
    s.drag(bar, grip, (grip[0] + DRAG_BY[0], grip[1] + DRAG_BY[1]))
    moved = s.geometry(bar)
    check((moved.x, moved.y) != (start_place.x, start_place.y), "the bar did not move", s)

    os.kill(program.pid, signum)
    status = s.wait_for_exit(program, EXIT_LIMIT)
    name = signal.Signals(signum).name
    check(status == 0, "after %s the program ended with status %d" % (name, status), s)
    check(icon not in s.tray_windows(), "after %s the tray host still holds the icon" % name, s)
    expected = (moved.x * TWIPS_PER_PIXEL, moved.y * TWIPS_PER_PIXEL, moved.width * TWIPS_PER_PIXEL)
    place = saved_place(s)
    print("%s: bar at %s, saved %s" % (name, moved, place))
    check(place == expected, "after %s the settings file holds the place %s, not %s"
          % (name, place, expected), s)
    return moved


def test(s):
    s.write_settings(bar_settings(BAR_WIDTH, **SLOW_TICKER))
    previous = None
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        tag = signal.Signals(signum).name.lower()
        # Started the moment the last copy has ended: its lock must be gone by then.
        program, bar, icon = start(s, tag)
        if previous:
            here = s.geometry(bar)
            check((here.x, here.y) == (previous.x, previous.y),
                  "the restarted bar is at %s, not at the saved %s" % (here[:2], previous[:2]), s)
        previous = end_with(s, program, bar, icon, signum)


if __name__ == "__main__":
    sys.exit(run(test))
