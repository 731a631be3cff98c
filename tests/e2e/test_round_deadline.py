#!/usr/bin/env python3
"""A round of sources that never answer ends by its deadline. `moriwa --list` with twenty
sources that accept and never say a word, after one feed that answers: the listing ends within
150 s (the transfer time-out alone would take five waves of four, 30 s each), prints the feed's
headlines, and names every silent source on stderr as failed: the first waves by their transfer
time-out, the rest saying that they did not answer in the round's time or were not asked before
the time ran out."""

import os
import subprocess
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import check, run  # noqa: E402
from slow_sources import SlowSources  # noqa: E402

SILENT_SOURCES = 20
ROUND_LIMIT = 150
FEED = "/feeds/kasou-news.rss"
TIMED_OUT = "the server sent nothing within the time-out"
PAST_THE_DEADLINE = ("no answer within the 120 s that a round of sources may take",
                     "not asked: the round of sources ran out of its 120 s")


def test(s):
    env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", "TMPDIR": s.tmpdir}
    with SlowSources("silent") as silent:
        urls = [s.base_url + FEED] + [silent.url("/%d" % i) for i in range(SILENT_SOURCES)]
        started = time.monotonic()
        try:
            done = subprocess.run([s.binary, "--list", *urls], env=env, cwd=s.home,
                                  capture_output=True, timeout=ROUND_LIMIT)
        except subprocess.TimeoutExpired:
            check(False, "--list of %d silent sources ran past %d s"
                  % (SILENT_SOURCES, ROUND_LIMIT), s)
        took = time.monotonic() - started
    out, err = done.stdout.decode("utf-8"), done.stderr.decode("utf-8")
    print("--list of a feed and %d silent sources: status %d after %.1f s, %d headlines, "
          "%d silent sources accepted" % (SILENT_SOURCES, done.returncode, took,
                                           len(out.splitlines()), silent.accepted))
    check(done.returncode == 1, "status %d, not 1" % done.returncode, s)
    check(out.strip() != "", "the answering feed's headlines are missing", s)
    failed = [line for line in err.splitlines() if line.startswith("moriwa: http://127.0.0.1")]
    check(len(failed) == SILENT_SOURCES, "%d failure lines, not %d:\n%s"
          % (len(failed), SILENT_SOURCES, err), s)
    for line in failed:
        check(line.endswith((TIMED_OUT,) + PAST_THE_DEADLINE), "an unexpected reason: %r" % line, s)
    late = [line for line in failed if line.endswith(PAST_THE_DEADLINE)]
    check(late, "no source failed by the round's deadline", s)
    print("%d failed by the deadline, e.g. %r" % (len(late), late[0]))


if __name__ == "__main__":
    sys.exit(run(test))
