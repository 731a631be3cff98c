#!/usr/bin/env python3
"""The settings dialog and the about box in the real program: the dialog opens from the bar's
menu, the speed bar moves with the keyboard, and "適用" saves the new speed while the program
keeps running; the about box opened twice is one window."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (TWIPS_PER_PIXEL, bar_settings, check, parse_settings,  # noqa: E402
                        popup_menu, run)

BAR_WIDTH = 800
SLOW_TICKER = {"ScrollSpeed": 500, "ScrollWidth": TWIPS_PER_PIXEL}
SPEED_STEPS = 5
# The dialog's Apply button, "適用": (3840, 4080) twips, 1095 x 375, in the client area.
APPLY = ((3840 + 1095 // 2) // TWIPS_PER_PIXEL, (4080 + 375 // 2) // TWIPS_PER_PIXEL)


def settings_value(s, key):
    text = s.settings_text()
    return dict(parse_settings(text)).get(key) if text else None


def open_window(s, program, bar, shot, key, title):
    """Chooses a menu item by its access key; returns the window it shows, once the menu has
    gone."""
    known, menu = popup_menu(s, program, bar, shot)
    s.key(menu, key)
    window = s.wait_for_window(title, pid=program.pid)
    s.wait_until("the menu to close", lambda: menu not in s.top_level_windows(pid=program.pid))
    return window


def check_settings_dialog(s, program, bar):
    dialog = open_window(s, program, bar, "menu-config", "c", "設定")
    s.screenshot("settings-dialog", dialog)
    # The tab strip has the focus first; Tab reaches the speed bar, the arrows move it.
    s.key(dialog, "Tab", *["Right"] * SPEED_STEPS)
    s.click(dialog, *APPLY)
    expected = str(500 + SPEED_STEPS)
    s.wait_until("ScrollSpeed=%s in the settings file" % expected,
                 lambda: settings_value(s, "ScrollSpeed") == expected)
    s.screenshot("settings-applied", dialog)
    check(program.alive(), "the program ended after Apply", s)
    check(s.is_viewable(dialog), "Apply closed the dialog", s)
    check(s.is_viewable(bar), "the bar went away after Apply", s)


def check_about_box(s, program, bar):
    for shot in ("menu-about-1", "menu-about-2"):
        open_window(s, program, bar, shot, "a", "ﾊﾞｰｼﾞｮﾝ情報")
    boxes = s.top_level_windows(pid=program.pid, name="ﾊﾞｰｼﾞｮﾝ情報")
    check(len(boxes) == 1, "the about box opened twice gave %d windows" % len(boxes), s)
    s.screenshot("about-box", boxes[0])


def test(s):
    s.write_settings(bar_settings(BAR_WIDTH, **SLOW_TICKER))
    program = s.start_program("dialogs")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    check_settings_dialog(s, program, bar)
    check_about_box(s, program, bar)


if __name__ == "__main__":
    sys.exit(run(test))
