#!/usr/bin/env python3
"""Exit from the tray icon's menu: a right-click on the icon pops up the menu, and its exit item,
chosen by its access key or by a click, saves the settings, removes the icon and ends the program
with status 0, as exit from the bar's menu does."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import SETTINGS_KEYS, check, parse_settings, run  # noqa: E402

EXIT_LIMIT = 10


def tray_menu(s, program, icon):
    known = set(s.top_level_windows(pid=program.pid))
    geometry = s.geometry(icon)
    s.click(icon, geometry.width // 2, geometry.height // 2, button=3)
    return s.wait_for_new_window(program, known)


def exit_from_tray(s, tag, by_click):
    if os.path.exists(s.settings_path):
        os.remove(s.settings_path)
    program = s.start_program(tag)
    s.wait_for_bar(program)
    icon = s.wait_for_tray_icon(program)
    s.wait_for_get("/")
    menu = tray_menu(s, program, icon)
    menu_geometry = s.geometry(menu)
    print("%s: tray menu 0x%x at %s" % (tag, menu, menu_geometry))
    if by_click:
        # The exit item is the menu's last row.
        s.click(menu, menu_geometry.width // 2, menu_geometry.height - 8)
    else:
        s.key(menu, "x")
    status = s.wait_for_exit(program, EXIT_LIMIT)
    check(status == 0, "%s: the program ended with status %d" % (tag, status), s)
    check(not s.tray_icons_of(program.pid), "%s: the tray host still holds the icon" % tag, s)
    text = s.settings_text()
    check(text is not None, "%s: no settings file after exit" % tag, s)
    keys = tuple(k for k, _ in parse_settings(text))
    check(keys == SETTINGS_KEYS, "%s: the settings file's keys are %s" % (tag, keys), s)


def test(s):
    exit_from_tray(s, "tray-exit-key", by_click=False)
    exit_from_tray(s, "tray-exit-click", by_click=True)


if __name__ == "__main__":
    sys.exit(run(test))
