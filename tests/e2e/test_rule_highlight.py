#!/usr/bin/env python3
"""A highlight rule added with `moriwa --add-rule` is drawn in the bar: the caption of a
headline it finds scrolls by in the rule's colour (a screenshot's pixels), and one it hides
never shows, while the bar's list counts only what it shows (`--list` agrees)."""

import os
import subprocess
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import bar_height, bar_settings, check, run  # noqa: E402
from test_feeds import RSS, RSS_NAME, write_sources  # noqa: E402

BAR_WIDTH = 800
GREEN = (0, 255, 0)
COMMAND_LIMIT = 30
DRAW_LIMIT = 30


def command(s, *args):
    env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", "TMPDIR": s.tmpdir}
    done = subprocess.run([s.binary, *args], env=env, cwd=s.home, capture_output=True,
                          timeout=COMMAND_LIMIT)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def test(s):
    s.write_settings(bar_settings(BAR_WIDTH, ScrollSpeed=50, ScrollWidth=600))
    write_sources(s, [(RSS_NAME, RSS)])
    for args in (["--add-rule", "hide", "温泉"],
                 ["--add-rule", "highlight", ".", "--regex", "--colour", "#00FF00"]):
        status, out, err = command(s, *args)
        check(status == 0, "%s: status %d, %r" % (args, status, err), s)
    status, out, err = command(s, "--list")
    titles = [line.split("\t")[1] for line in out.splitlines()]
    check(status == 0 and len(titles) == 3 and not any("温泉" in t for t in titles),
          "--list with a hide rule: %r" % titles, s)

    bar = s.wait_for_bar(s.start_program("bar"))
    state = {}

    def green_caption():
        image = s.image("bar", bar)
        bar_px = bar_height(image, BAR_WIDTH)
        state["image"] = image
        if not bar_px:
            return False
        state["green"] = image.extent([GREEN], (bar_px, 0, BAR_WIDTH - 2 * bar_px, bar_px))
        green = state["green"]
        return green is not None and green.right - green.left > BAR_WIDTH // 3
    s.wait_until("a caption drawn in the rule's green", green_caption, DRAW_LIMIT,
                 lambda: "last screenshot %s" % state.get("image").path)
    print("highlighted caption at %s in %s" % (state["green"], state["image"].path))


if __name__ == "__main__":
    sys.exit(run(test))
