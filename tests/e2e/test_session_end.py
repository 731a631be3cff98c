#!/usr/bin/env python3
"""Saves that fail at the end of a session. The session manager sends SIGTERM (or SIGHUP) and
waits a few seconds; a settings file that cannot be written must not keep the program waiting on
a message box nobody answers. With its settings path taken by a folder, the real program ends
within seconds of the signal, says why on stderr and ends with a non-zero status. Started under
a file-size limit below the settings file's size, the save fails with EFBIG instead of SIGXFSZ
killing the program (status 153): the same report, the same status, and the old file whole."""

import os
import re
import signal
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import TWIPS_PER_PIXEL, bar_settings, check, run  # noqa: E402

EXIT_LIMIT = 10
SLOW_TICKER = {"ScrollSpeed": 1000, "ScrollWidth": TWIPS_PER_PIXEL}
# Below the size of the sixteen lines (about 300 bytes), above what the program writes before
# its exit (the single-instance lock file, about 100 bytes).
FILE_SIZE_LIMIT = 200
SAVE_FAILED = "moriwa: 設定ファイルを保存できませんでした。: "


def started(s, tag, binary=None, told=False):
    gets = s.count_gets("/")
    program = s.start_program(tag, binary=binary)
    if told:  # the start says at once that no save can work
        s.key(s.wait_for_message_box(program), "Return")
    s.wait_for_bar(program)
    s.wait_for_tray_icon(program)
    s.wait_for_get("/", gets + 1)
    return program


def ends_reporting(s, program, signum):
    os.kill(program.pid, signum)
    status = s.wait_for_exit(program, EXIT_LIMIT)
    name = signal.Signals(signum).name
    check(status == 1, "after %s with a failed save the status is %d, not 1" % (name, status), s)
    reports = [line for line in program.stderr().splitlines() if line.startswith(SAVE_FAILED)]
    check(len(reports) == 1, "after %s stderr holds %d save reports" % (name, len(reports)), s)
    print("%s: status %d, %s" % (name, status, reports[0]))


def settings_path_is_a_folder(s):
    os.mkdir(s.settings_path)
    ends_reporting(s, started(s, "folder-term", told=True), signal.SIGTERM)
    ends_reporting(s, started(s, "folder-hup", told=True), signal.SIGHUP)
    check(os.path.isdir(s.settings_path), "the folder in the settings path is gone", s)
    os.rmdir(s.settings_path)


def file_size_limit(s):
    s.write_settings(bar_settings(800, **SLOW_TICKER))
    before = s.settings_text()
    wrapper = os.path.join(s.tmpdir, "limited")
    with open(wrapper, "w") as f:
        f.write("#!/bin/sh\nexec prlimit --fsize=%d %s \"$@\"\n" % (FILE_SIZE_LIMIT, s.binary))
    os.chmod(wrapper, 0o755)
    ends_reporting(s, started(s, "fsize", binary=wrapper), signal.SIGTERM)
    check(s.settings_text() == before, "the settings file changed under the size limit", s)


def test(s):
    s.allowed_stderr.append(re.compile(re.escape(SAVE_FAILED) + ".*"))
    settings_path_is_a_folder(s)
    file_size_limit(s)


if __name__ == "__main__":
    sys.exit(run(test))
