#!/usr/bin/env python3
"""Finding a headline in the real program's list: typed on the open list, a few words open the
search line at the list's top, and the list shows only the headlines that hold them, each under
its category; Enter then opens the first of them in the browser (the xdg-open stand-in records
the address) and greys it; Esc gives the whole list back, the headline found still grey."""

import os
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (READ_GREY, Category, bar_settings, check, run,  # noqa: E402
                        tree_rows)

BAR_WIDTH = 800
WORD = "記録的"


def test(s):
    categories = s.portal()
    rows = tree_rows(categories)
    found = [Category(c.name, [h for h in c.headlines if WORD in h.title]) for c in categories]
    found = [c for c in found if c.headlines]
    matching = [h for c in found for h in c.headlines]
    check(len(found) >= 2, "the sample portal has %r in one category only" % WORD, s)

    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows)))
    program = s.start_program("search", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    s.wait_for_tree(bar, len(rows), name="whole")

    # The list has the focus once it is open (the bar gives it on opening); a click on the root
    # row gives it again whatever the window manager did.
    s.xtool("xdotool", "windowfocus", "--sync", str(bar))
    # One character a call, with time between: xdotool types a character outside the keyboard's
    # map by mapping a spare key to it, and a quick next character maps that key anew before
    # the program has read the first.
    for character in WORD:
        s.xtool("xdotool", "type", "--delay", "200", character)
        time.sleep(0.3)
    # The search line's own row of text (the words and the count), then the matches under
    # their categories below the root; the first match is selected, drawn in the selection's
    # colours, so its row is not one of black text.
    shown = [None] + [row for c in found for row in [c] + c.headlines]
    image, box, bands = s.wait_for_tree(bar, 1 + len(shown) - 1, name="found")
    print("%r: %d rows under the search line (%s)" % (WORD, len(shown), image.path))

    s.key(bar, "Return")
    calls = s.wait_for_opened(1)
    check(calls == [[matching[0].url]], "Enter on the search line opened %s, not %s"
          % (calls, matching[0].url), s)

    # Back in the whole list the headline found is still selected; up moves the selection to
    # the row above it, so that its own colour shows.
    s.key(bar, "Escape")
    s.key(bar, "Up")
    del rows[rows.index(matching[0]) - 1]
    image, box, bands = s.wait_for_tree(bar, len(rows), name="back")
    band = bands[rows.index(matching[0])]
    grey = image.bands((READ_GREY,), (0, band.top, BAR_WIDTH, band.bottom - band.top + 1))
    check(grey, "the headline opened from the search is not grey in the whole list (%s)"
          % image.path, s)
    other = bands[rows.index(matching[1])]
    check(not image.bands((READ_GREY,), (0, other.top, BAR_WIDTH, other.bottom - other.top + 1)),
          "a headline not opened is grey (%s)" % image.path, s)
    program.end()


if __name__ == "__main__":
    sys.exit(run(test))
