#!/usr/bin/env python3
"""The tray mode needs a tray: with no notification area running, "タスクトレイ(&T)" is
disabled and choosing it leaves the bar on screen; when the notification area goes away while
the bar is hidden in it, the bar comes back."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import Session, check, popup_menu, run  # noqa: E402

BACK_LIMIT = 15  # the program looks for the tray every 2 s


def choose_tray_mode(s, program, bar, name):
    known, menu = popup_menu(s, program, bar, name)
    s.key(menu, "v", "t")
    return known


def tray_goes_away(s):
    program = s.start_program("tray-goes-away")
    bar = s.wait_for_bar(program)
    s.wait_for_tray_icon(program)
    s.wait_for_get("/")
    choose_tray_mode(s, program, bar, "menu-tray-mode")
    s.wait_until("the bar to hide into the tray", lambda: not s.is_viewable(bar))
    s.stop_tray()
    s.wait_until("the bar to come back once the tray is gone", lambda: s.is_viewable(bar),
                 BACK_LIMIT)
    program.end()


def no_tray(argv):
    with Session.from_args(argv, tray=False) as s:
        program = s.start_program("no-tray")
        bar = s.wait_for_bar(program)
        s.wait_for_get("/")
        known = choose_tray_mode(s, program, bar, "menu-no-tray")
        s.screenshot("menu-no-tray-after-t")
        check(s.is_viewable(bar), "the bar hid into a tray that is not there", s)
        s.key(bar, "Escape", "Escape")
        s.wait_until("the menu to close",
                     lambda: set(s.top_level_windows(pid=program.pid)) <= known)
        check(s.is_viewable(bar), "the bar is gone", s)
        program.end()


def test(s):
    tray_goes_away(s)


if __name__ == "__main__":
    status = run(test)
    if status == 0:
        no_tray_status = 0
        try:
            no_tray(sys.argv[1:])
        except AssertionError as failure:
            print("FAIL: %s" % failure, file=sys.stderr)
            no_tray_status = 1
        status = no_tray_status
    sys.exit(status)
