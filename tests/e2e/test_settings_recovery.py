#!/usr/bin/env python3
"""A settings file edited by hand, on the real program. The file has LF line ends (as every Linux
editor writes them), an empty line, a width the window refuses and a colour given by name. Every
other value of the user's still applies: the bar comes up where the file puts it, in stay-on-top
mode, and the next save (here the end of the session) keeps those values, with only the two
refused keys at their defaults, in the sixteen CR LF lines the program always writes. The file as
it was is kept beside it as moriwa.ini.bak, and stderr names each line that was not used. A start
with the file the program wrote leaves the copy alone and says nothing."""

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
               "ScrollSpeed=1000\nScrollWidth=%d\nTime=45\nView=Top\n"
               % (LEFT * TWIPS_PER_PIXEL, TOP * TWIPS_PER_PIXEL, TWIPS_PER_PIXEL)).encode()
KEPT = {"WindowLeft": str(LEFT * TWIPS_PER_PIXEL), "WindowTop": str(TOP * TWIPS_PER_PIXEL),
        "ScrollSpeed": "1000", "ScrollWidth": str(TWIPS_PER_PIXEL), "Time": "45", "View": "Top"}
DEFAULTS = {"WindowWidth": "4035", "ScrollBackColor": "12582912"}
NOTES = (r"moriwa: .*\.ini: line (3|5) not used: .*",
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
    check(len(notes) == 3, "stderr holds %d notes, not 3: %s" % (len(notes), notes), s)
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


if __name__ == "__main__":
    sys.exit(run(test))
