#!/usr/bin/env python3
"""The menu's "do not disturb" line in the real program: ニュース(&N) > 通知しない(&D) marks it and
writes DoNotDisturb=1 after the sixteen lines of the settings file at once; choosing it again
clears the mark and the file holds the sixteen lines alone; set, it outlives a restart and the
exit's save. A run without a rule that asks for notifications starts no D-Bus connection of its
own (no session bus is named here, and the program says nothing on stderr)."""

import os
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import bar_settings, check, exit_by_menu, parse_settings, popup_menu, run  # noqa: E402

BAR_WIDTH = 800
SETTINGS_LINES = 16


def settings(s):
    with open(s.settings_path, "rb") as f:
        return parse_settings(f.read().decode("utf-8"))


def choose_do_not_disturb(s, program, bar, name):
    known, menu = popup_menu(s, program, bar, name)
    s.key(menu, "n", "d")
    s.wait_until("the menu to close",
                 lambda: set(s.top_level_windows(pid=program.pid)) <= known)


def wait_for_settings(s, what, predicate):
    s.wait_until(what, lambda: os.path.exists(s.settings_path) and predicate(settings(s)),
                 details=lambda: repr(settings(s)) if os.path.exists(s.settings_path)
                 else "no settings file")
    return settings(s)


def test(s):
    s.write_settings(bar_settings(BAR_WIDTH))
    program = s.start_program("first")
    bar = s.wait_for_bar(program)

    choose_do_not_disturb(s, program, bar, "menu-on")
    pairs = wait_for_settings(s, "DoNotDisturb=1 in the settings file",
                              lambda p: ("DoNotDisturb", "1") in p)
    check(len(pairs) == SETTINGS_LINES + 1 and pairs[-1] == ("DoNotDisturb", "1"),
          "the settings file: %r" % pairs, s)

    choose_do_not_disturb(s, program, bar, "menu-off")
    pairs = wait_for_settings(s, "the sixteen lines alone",
                              lambda p: len(p) == SETTINGS_LINES)
    check(all(key != "DoNotDisturb" for key, _ in pairs), "the settings file: %r" % pairs, s)

    choose_do_not_disturb(s, program, bar, "menu-on-again")
    wait_for_settings(s, "DoNotDisturb=1 again", lambda p: ("DoNotDisturb", "1") in p)
    exit_by_menu(s, program, bar)

    second = s.start_program("second")
    bar = s.wait_for_bar(second)
    exit_by_menu(s, second, bar, "menu-exit-second")
    pairs = settings(s)
    check(pairs[-1] == ("DoNotDisturb", "1") and len(pairs) == SETTINGS_LINES + 1,
          "after a restart: %r" % pairs, s)


if __name__ == "__main__":
    sys.exit(run(test))
