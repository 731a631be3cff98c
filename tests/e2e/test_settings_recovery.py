#!/usr/bin/env python3
"""A settings file edited by hand, on the real program. The file has LF line ends (as every Linux
editor writes them), an empty line, a width the window refuses, a colour given by name and a
refresh flag that is a word. Every other value of the user's still applies: the bar comes up where
the file puts it, in stay-on-top mode, and the next save (here the end of the session) keeps those
values, with only the three refused keys at their defaults, in the sixteen CR LF lines the program
always writes. The file as it was is kept beside it as moriwa.ini.bak, and stderr names each line
that was not used. A start with the file the program wrote leaves the copy alone and says nothing.

A newer version's key survives: named once on stderr, written back after the sixteen lines, and no
copy is made for it. A folder where the settings file belongs is told at start-up in a box, the
bar comes up with the defaults, and the end of the session tells that the save failed."""

import os
import re
import signal
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import SETTINGS_KEYS, TWIPS_PER_PIXEL, check, parse_settings, run  # noqa: E402

EXIT_LIMIT = 10
LEFT, TOP = 120, 80  # pixels
HAND_EDITED = ("WindowLeft=%d\nWindowTop=%d\nWindowWidth=-5000\n\nScrollBackColor=red\n"
               "ScrollSpeed=1000\nScrollWidth=%d\nTime=45\nTimeFlag=abc\nView=Top\n"
               % (LEFT * TWIPS_PER_PIXEL, TOP * TWIPS_PER_PIXEL, TWIPS_PER_PIXEL)).encode()
KEPT = {"WindowLeft": str(LEFT * TWIPS_PER_PIXEL), "WindowTop": str(TOP * TWIPS_PER_PIXEL),
        "ScrollSpeed": "1000", "ScrollWidth": str(TWIPS_PER_PIXEL), "Time": "45", "View": "Top"}
DEFAULTS = {"WindowWidth": "4035", "ScrollBackColor": "12582912", "TimeFlag": "1"}
NEWER_LINE = "TickerShadow=2"
SAVE_FAILED = "moriwa: 設定ファイルを保存できませんでした。"
NOTES = (r"moriwa: .*\.ini: line 17 is not a setting of this version, kept as it is: "
         r"\"TickerShadow=2\"",
         r"moriwa: .*\.ini: line (3|5|9) not used: .*",
         r"moriwa: 設定ファイルを保存できませんでした。: .*",
         r"moriwa: .*\.ini: the file as it was is kept in .*\.ini\.bak")


def start_and_end(s, tag):
    gets = s.count_gets("/")
    program = s.start_program(tag)
    bar = s.wait_for_bar(program)
    s.wait_for_get("/", gets + 1)
    place = s.geometry(bar)
    os.kill(program.pid, signal.SIGTERM)
    status = s.wait_for_exit(program, EXIT_LIMIT)
    check(status == 0, "%s ended with status %d" % (tag, status), s)
    return program, place


def test(s):
    s.allowed_stderr.extend(re.compile(p) for p in NOTES)
    with open(s.settings_path, "wb") as f:
        f.write(HAND_EDITED)
    backup = s.settings_path + ".bak"

    program, place = start_and_end(s, "hand-edited")
    print("hand-edited file: bar at %s" % (place,))
    check((place.x, place.y) == (LEFT, TOP), "the bar is at %s, not where the file puts it"
          % ((place.x, place.y),), s)
    notes = [line for line in program.stderr().splitlines() if line.strip()]
    check(len(notes) == 4, "stderr holds %d notes, not 4: %s" % (len(notes), notes), s)
    with open(backup, "rb") as f:
        check(f.read() == HAND_EDITED, "moriwa.ini.bak is not the file as it was", s)

    pairs = parse_settings(s.settings_text())
    check(tuple(k for k, _ in pairs) == SETTINGS_KEYS,
          "the saved file's keys are %s" % [k for k, _ in pairs], s)
    values = dict(pairs)
    wrong = {k: values[k] for k, v in {**KEPT, **DEFAULTS}.items() if values[k] != v}
    check(not wrong, "the saved file has %s" % wrong, s)
    print("saved back: %s" % {k: values[k] for k in {**KEPT, **DEFAULTS}})

    mtime = os.stat(backup).st_mtime_ns
    program, place = start_and_end(s, "as-saved")
    check(program.stderr().strip() == "", "a start with the saved file said %r"
          % program.stderr(), s)
    check(os.stat(backup).st_mtime_ns == mtime, "a start with a sound file replaced the copy", s)
    check((place.x, place.y) == (LEFT, TOP), "the second start put the bar at %s"
          % ((place.x, place.y),), s)

    newer_key_survives(s, backup, mtime)
    folder_in_place(s)


def newer_key_survives(s, backup, mtime):
    with open(s.settings_path, "ab") as f:
        f.write(NEWER_LINE.encode() + b"\r\n")
    program, _ = start_and_end(s, "newer-key")
    notes = [line for line in program.stderr().splitlines() if line.strip()]
    check(len(notes) == 1 and NEWER_LINE in notes[0], "stderr for a newer key: %s" % notes, s)
    lines = s.settings_text().split("\r\n")
    check(len(lines) == 18 and lines[16] == NEWER_LINE and lines[17] == "",
          "the newer key is not written back after the sixteen lines: %r" % lines[15:], s)
    check(os.stat(backup).st_mtime_ns == mtime, "a newer key alone replaced the copy", s)
    print("newer key kept: %r" % lines[16])


def folder_in_place(s):
    os.remove(s.settings_path)
    os.mkdir(s.settings_path)
    program = s.start_program("folder")
    box = s.wait_for_message_box(program)
    s.screenshot("settings-folder", box)
    s.key(box, "Return")
    bar = s.wait_for_bar(program)
    width = s.geometry(bar).width
    check(width == 4035 // TWIPS_PER_PIXEL, "the bar is %d pixels wide, not the default" % width, s)
    # The end of the session has no one to show a box to: the failed save goes to stderr and
    # the status.
    os.kill(program.pid, signal.SIGTERM)
    status = s.wait_for_exit(program, EXIT_LIMIT)
    check(status == 1 and SAVE_FAILED in program.stderr(),
          "the run with a folder in place ended with status %d, %r" % (status, program.stderr()), s)
    check(os.path.isdir(s.settings_path), "the folder in place of the settings file is gone", s)
    print("a folder in place of the settings file: told at start and at the session's end")


if __name__ == "__main__":
    sys.exit(run(test))
