#!/usr/bin/env python3
"""Start-up of the real program: the bar and its tray icon come up, and a second copy started
from the same executable is refused with a message box and leaves the first one alone. A user
who changed nothing finds, after the exit, a settings file of the sixteen lines alone."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import E2EFailure, exit_by_menu, run  # noqa: E402

# The bar's designer width, 4035 twips, at Qt's logical 96 DPI on X11 (15 twips a pixel).
BAR_WIDTH = round(4035 / 15)
# The bar is one line of text high; anything near a title bar's height means a frame or a list.
BAR_HEIGHT_LIMIT = 40
REFUSAL_EXIT_LIMIT = 5
# The settings file's keys in the order the program writes them; options come after these only
# when set, so a default run writes these sixteen and nothing else.
SIXTEEN_KEYS = ["WindowLeft", "WindowTop", "WindowWidth", "WindowHeight", "ScrollTop",
                "ScrollFontColor", "ScrollBackColor", "ScrollSpeed", "ScrollWidth", "ListHeight",
                "OpenFlag", "TimeFlag", "Time", "NodesOpen", "View", "Font"]


def check(condition, message, session):
    if not condition:
        raise E2EFailure(message + "\n" + session.outputs())


def motif_decorations(session, window):
    # _MOTIF_WM_HINTS: flags, functions, decorations, ...; decorations count when flags has bit 2.
    value = session.window_property(window, "_MOTIF_WM_HINTS")
    if value is None:
        return None
    fields = [int(v, 0) for v in value.split(",")]
    return fields[2] if fields[0] & 2 else None


def check_first_copy(s, first):
    bar = s.wait_for_bar(first)
    icon = s.wait_for_tray_icon(first)
    s.wait_for_get("/")
    s.screenshot("first-bar", bar)

    bar_geometry = s.geometry(bar)
    print("bar window 0x%x: %s" % (bar, bar_geometry))
    check(0 < bar_geometry.height < BAR_HEIGHT_LIMIT,
          "the bar is %d px high, not a thin strip" % bar_geometry.height, s)
    check(abs(bar_geometry.width - BAR_WIDTH) <= 1,
          "the bar is %d px wide, not its designer %d px" % (bar_geometry.width, BAR_WIDTH), s)
    check(motif_decorations(s, bar) == 0,
          "the bar asks the window manager for a frame: _MOTIF_WM_HINTS = %s"
          % s.window_property(bar, "_MOTIF_WM_HINTS"), s)

    icon_geometry = s.geometry(icon)
    print("tray icon window 0x%x: %s" % (icon, icon_geometry))
    check(icon_geometry.width > 0 and icon_geometry.height > 0,
          "the tray icon has no area: %s" % (icon_geometry,), s)
    return bar, icon


def check_refused_copy(s):
    listing = s.folder_listing()
    gets = s.count_gets("/")

    second = s.start_program("second")
    box = s.wait_for_message_box(second)
    print("refusal box 0x%x: %s" % (box, s.geometry(box)))
    s.screenshot("refusal-box", box)
    # Refused before anything else of start-up: the box is its only window, and no tray icon.
    check(s.top_level_windows(pid=second.pid) == [box],
          "the refused copy shows more than its message box: %s" % s.describe_windows(second), s)
    check(not any(s.window_pid(w) == second.pid for w in s.tray_windows()),
          "the refused copy added a tray icon", s)
    check(second.alive(), "the refused copy did not wait for its message box's OK", s)

    s.key(box, "Return")
    status = s.wait_for_exit(second, REFUSAL_EXIT_LIMIT)
    check(status == 0, "the refused copy ended with status %d" % status, s)
    check(s.folder_listing() == listing,
          "the refused copy changed the program folder: %s -> %s"
          % (sorted(listing), sorted(s.folder_listing())), s)
    check(s.count_gets("/") == gets, "the refused copy loaded the portal page", s)


def test(s):
    first = s.start_program("first")
    bar, icon = check_first_copy(s, first)
    check_refused_copy(s)

    check(first.alive(), "the first copy ended when the second was refused", s)
    check(s.is_viewable(bar), "the first copy's bar is no longer mapped", s)
    check(s.is_viewable(icon), "the first copy's tray icon is no longer mapped", s)
    s.screenshot("after-refusal")
    check_default_settings_file(s, first, bar)


def check_default_settings_file(s, program, bar):
    exit_by_menu(s, program, bar)
    with open(s.settings_path, "rb") as f:
        data = f.read()
    check(data.endswith(b"\r\n"), "the settings file does not end with CR LF: %r" % data, s)
    lines = data[:-2].split(b"\r\n")
    keys = [line.split(b"=", 1)[0].decode("ascii", "replace") for line in lines]
    check(keys == SIXTEEN_KEYS and b"\n" not in data.replace(b"\r\n", b""),
          "a default run wrote other lines than the sixteen: %r" % data, s)


if __name__ == "__main__":
    sys.exit(run(test))
