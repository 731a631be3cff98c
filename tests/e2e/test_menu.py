#!/usr/bin/env python3
"""The bar's own controls and its context menu in the real program: the drop-down button closes
and opens the list; dragging the bar moves the window and dragging its right handle widens it; a
right-click on the bar pops up the menu at the pointer, whose refresh item loads the page again
and whose exit item saves the settings (the new place and width among them), removes the tray
icon and ends the program with status 0."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (MENU_BACKGROUND_X, SETTINGS_KEYS, TWIPS_PER_PIXEL,  # noqa: E402
                        bar_settings, check, parse_settings, popup_menu, run)

BAR_WIDTH = 800
LIST_ROWS = 10
# The bar is one line of text high; anything near a title bar's height means a frame or a list.
BAR_HEIGHT_LIMIT = 40
# A step of one pixel a second from the right end keeps the ticker text out of the way: the
# bar's background is free to be pressed.
SLOW_TICKER = {"ScrollSpeed": 1000, "ScrollWidth": TWIPS_PER_PIXEL}
BACKGROUND_X = MENU_BACKGROUND_X
# Where the bar is dragged to, and how far its right handle is pulled.
DRAG_BY = (300, 200)
WIDEN_BY = 150
HANDLE_GRIP = 3  # pixels left of the bar's right end: on the 100-twip handle
EXIT_LIMIT = 10


def toggle_list(s, bar):
    """Clicks the drop-down button (the square at the bar's left end); returns the new height."""
    before = s.geometry(bar).height
    s.click(bar, 5, 5)
    return s.wait_until("the window's height to change from %d" % before,
                        lambda: s.geometry(bar).height != before and s.geometry(bar).height)


def check_drop_down(s, bar):
    opened = s.geometry(bar).height
    closed = toggle_list(s, bar)
    s.screenshot("list-closed", bar)
    reopened = toggle_list(s, bar)
    s.screenshot("list-opened", bar)
    closed_again = toggle_list(s, bar)
    print("window height: open %d, closed %d, open %d, closed %d"
          % (opened, closed, reopened, closed_again))
    check(0 < closed < BAR_HEIGHT_LIMIT and closed < opened,
          "closing the list left the window %d px high (open: %d)" % (closed, opened), s)
    check(reopened == opened, "the list opened to %d px, not back to %d" % (reopened, opened), s)
    check(closed_again == closed, "the list closed to %d px, then to %d" % (closed, closed_again),
          s)
    return closed


def choose(s, program, bar, name, *keys):
    """Pops up the menu and types the access keys of an item; waits until the menu is gone."""
    known, menu = popup_menu(s, program, bar, name)
    s.key(menu, *keys)
    if keys[-1] != "x":
        s.wait_until("the menu to close", lambda: set(s.top_level_windows(pid=program.pid))
                     <= known)


def check_refresh(s, program, bar):
    gets = s.count_gets("/")
    choose(s, program, bar, "menu-refresh", "n", "n")
    s.wait_for_get("/", gets + 1)


def check_move(s, bar):
    start = s.geometry(bar)
    grip = (BACKGROUND_X, start.height // 2)
    s.drag(bar, grip, (grip[0] + DRAG_BY[0], grip[1] + DRAG_BY[1]))
    moved = s.geometry(bar)
    print("dragged the bar from %s to %s" % (start[:2], moved[:2]))
    check((moved.x, moved.y) == (start.x + DRAG_BY[0], start.y + DRAG_BY[1]),
          "dragging the bar by %s moved it from %s to %s" % (DRAG_BY, start[:2], moved[:2]), s)
    check(moved[2:] == start[2:], "dragging the bar changed its size: %s" % (moved,), s)
    return moved


def check_widen(s, bar):
    start = s.geometry(bar)
    grip = (start.width - HANDLE_GRIP, start.height // 2)
    s.drag(bar, grip, (grip[0] + WIDEN_BY, grip[1]))
    widened = s.geometry(bar)
    # The right edge lands on the pointer: the width is the pointer's x less the window's left.
    expected = start.width - HANDLE_GRIP + WIDEN_BY
    print("pulled the right handle: width %d -> %d" % (start.width, widened.width))
    check(abs(widened.width - expected) <= 1,
          "pulling the right handle by %d px made the bar %d px wide, not %d"
          % (WIDEN_BY, widened.width, expected), s)
    check((widened.x, widened.y, widened.height) == (start.x, start.y, start.height),
          "pulling the right handle changed more than the width: %s -> %s" % (start, widened), s)
    s.screenshot("widened", bar)
    return widened


def check_exit(s, program, bar, icon, last):
    choose(s, program, bar, "menu-exit", "x")
    status = s.wait_for_exit(program, EXIT_LIMIT)
    check(status == 0, "the program ended with status %d" % status, s)
    check(not s.tray_icons_of(program.pid), "the tray host still holds the program's icon", s)
    check(icon not in s.tray_windows(), "the tray host still holds window 0x%x" % icon, s)

    text = s.settings_text()
    check(text is not None, "no settings file after exit", s)
    pairs = parse_settings(text)
    print("settings file at exit:\n  " + "\n  ".join("%s=%s" % p for p in pairs))
    check(tuple(k for k, _ in pairs) == SETTINGS_KEYS,
          "the settings file's keys are %s" % [k for k, _ in pairs], s)
    values = dict(pairs)
    for key, pixels in (("WindowLeft", last.x), ("WindowTop", last.y),
                        ("WindowWidth", last.width), ("WindowHeight", last.height)):
        check(float(values[key]) == pixels * TWIPS_PER_PIXEL,
              "%s=%s, not %d (%d px)" % (key, values[key], pixels * TWIPS_PER_PIXEL, pixels), s)
    check(values["OpenFlag"] == "False", "the closed list was saved as OpenFlag=%s"
          % values["OpenFlag"], s)


def test(s):
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=LIST_ROWS, **SLOW_TICKER))
    program = s.start_program("menu")
    bar = s.wait_for_bar(program)
    icon = s.wait_for_tray_icon(program)
    s.wait_for_get("/")

    check_drop_down(s, bar)
    check_refresh(s, program, bar)
    check_move(s, bar)
    last = check_widen(s, bar)
    check_exit(s, program, bar, icon, last)


if __name__ == "__main__":
    sys.exit(run(test))
