#!/usr/bin/env python3
"""The bar at a screen edge, on a desktop of two monitors managed by openbox: without the
option the bar is the free bar it always was, reserving nothing, and its settings file keeps
its sixteen lines."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from docking_e2e import run_docked  # noqa: E402
from moriwa_e2e import (SETTINGS_KEYS, TWIPS_PER_PIXEL, bar_settings, check,  # noqa: E402
                        exit_by_menu, parse_settings)


def full_workarea(s):
    right = max(m.x + m.width for m in s.monitors)
    bottom = max(m.y + m.height for m in s.monitors)
    return (0, 0, right, bottom)


def free_bar_reserves_nothing(s):
    left, right = s.monitors
    client = s.start_client("client", right)
    before = s.maximise(client)
    s.write_settings(bar_settings(400, WindowLeft=(right.x + 100) * TWIPS_PER_PIXEL,
                                   WindowTop=200 * TWIPS_PER_PIXEL))
    program = s.start_program("free")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    s.screenshot("free")
    check(s.window_property(bar, "_NET_WM_STRUT_PARTIAL") is None
          and s.window_property(bar, "_NET_WM_STRUT") is None,
          "the free bar reserves a strip", s)
    check("_NET_WM_WINDOW_TYPE_DOCK" not in s.atoms(bar, "_NET_WM_WINDOW_TYPE"),
          "the free bar is a dock window", s)
    check(s.workarea() == full_workarea(s), "the work area is %s" % (s.workarea(),), s)
    check(s.geometry(client) == before, "the maximised window moved from %s to %s"
          % (before, s.geometry(client)), s)
    exit_by_menu(s, program, bar)
    pairs = parse_settings(s.settings_text())
    check(tuple(k for k, _ in pairs) == SETTINGS_KEYS,
          "the settings file has the keys %s" % [k for k, _ in pairs], s)


def test(s):
    free_bar_reserves_nothing(s)


if __name__ == "__main__":
    sys.exit(run_docked(test))
