#!/usr/bin/env python3
"""The ticker and opening articles in the real program: once the page is loaded the headline
moves through the bar from right to left; a double-click on it hands its article URL to the
desktop's URL opener and writes its category's read list; a double-click on a headline row of the
open list does the same for that headline."""

import os
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (POLL_INTERVAL, WHITE, Headline, bar_height, bar_settings,  # noqa: E402
                        check, run, tree_rows)

BAR_WIDTH = 800
# One step of 100 px a second: the label stays put long enough to be hit, and a headline of a
# few hundred pixels takes over ten seconds to cross the bar.
STEP_PX = 100
TICK_MS = 1000
# The label counts as entered once this much of it shows at the bar's right end.
ENTERED_PX = STEP_PX + STEP_PX // 2
# Where to hit the label: this far right of its left edge, so that one more step to the left
# before the click lands still leaves the point on the label.
HIT_OFFSET = STEP_PX // 2
SECOND_SHOT_DELAY = 1.5
TICKER_LIMIT = 20
# Seconds for a read mark to reach its read list after the browser was started.
READ_LIST_LIMIT = 5


def label_extent(s, image, bar_px):
    """The ticker text's pixels in the bar, between the drop-down button and the right handle."""
    return image.extent([WHITE], (bar_px, 0, BAR_WIDTH - 2 * bar_px, bar_px))


def wait_for_entered_headline(s, bar):
    """The first screenshot in which a headline has come in from the right end of the bar. The
    start-up caption sits in the middle of the bar, so text that reaches the right end comes from
    the ticker, which starts only once the page has been read."""
    state = {}

    def entered():
        image = s.image("ticker", bar)
        bar_px = bar_height(image, BAR_WIDTH)
        text = label_extent(s, image, bar_px) if bar_px else None
        state.update(image=image, bar_px=bar_px, text=text)
        return (text is not None and text.right >= BAR_WIDTH - 2 * bar_px
                and text.left <= BAR_WIDTH - ENTERED_PX)
    s.wait_until("a headline to enter the bar from the right", entered, TICKER_LIMIT,
                 lambda: "last ticker text at %s in %s\n%s"
                 % (state.get("text"), state["image"].path if "image" in state else "-",
                    s.outputs()))
    return state["image"], state["bar_px"], state["text"]


def check_scrolls(s, bar):
    image, bar_px, before = wait_for_entered_headline(s, bar)
    time.sleep(SECOND_SHOT_DELAY)
    later = s.image("ticker-later", bar)
    after = label_extent(s, later, bar_px)
    print("ticker text at x=%d..%d, %.1f s later at %s" % (before.left, before.right,
                                                          SECOND_SHOT_DELAY, after))
    bar_box = (0, 0, BAR_WIDTH, bar_px)
    check(image.region(bar_box) != later.region(bar_box),
          "the bar looks the same %.1f s later (%s, %s)" % (SECOND_SHOT_DELAY, image.path,
                                                           later.path), s)
    check(after is not None and after.left <= before.left - STEP_PX,
          "the ticker text did not move left by a step: x=%d, then %s (%s, %s)"
          % (before.left, after, image.path, later.path), s)
    return bar_px, after


def check_read_list(s, headline):
    # The browser is started before the mark is written: the test may see the first first.
    expected = "【既読 %s】\r\n%s\r\n" % (headline.category, headline.title)
    deadline = time.monotonic() + READ_LIST_LIMIT
    text = s.read_list_text(headline.category)
    while text != expected and time.monotonic() < deadline:
        time.sleep(POLL_INTERVAL)
        text = s.read_list_text(headline.category)
    check(text == expected, "the read list of %s holds %r, not %r"
          % (headline.category, text, expected), s)


def check_opened(s, count, headline):
    """The count-th call of the URL opener handed over exactly the headline's URL."""
    calls = s.wait_for_opened(count)
    check(len(calls) == count, "the URL opener was called %d times, not %d: %s"
          % (len(calls), count, calls), s)
    check(calls[-1] == [headline.url], "the URL opener got %s, not [%r]"
          % (calls[-1], headline.url), s)


def open_from_ticker(s, bar, by_url, bar_px, text):
    x, y = text.left + HIT_OFFSET, bar_px // 2
    print("double-click on the ticker text at (%d, %d)" % (x, y))
    s.double_click(bar, x, y)
    calls = s.wait_for_opened(1)
    s.screenshot("after-ticker-double-click", bar)
    check(len(calls) == 1 and len(calls[0]) == 1 and calls[0][0] in by_url,
          "the URL opener got %s, not one of the page's article URLs" % calls, s)
    headline = by_url[calls[0][0]]
    print("the ticker opened %s (%s)" % (headline.url, headline.title))
    check_read_list(s, headline)
    return headline


def open_from_list(s, bar, rows, bands, first):
    # A headline of another category than the ticker's, so that a second read list comes up.
    target = [row for row in rows if isinstance(row, Headline)
              and row.category != first.category][-1]
    band = bands[rows.index(target)]
    x, y = band.left + (band.right - band.left) // 2, (band.top + band.bottom) // 2
    print("double-click on the row of %s at (%d, %d)" % (target.title, x, y))
    s.double_click(bar, x, y)
    check_opened(s, 2, target)
    s.screenshot("after-list-double-click", bar)
    check_read_list(s, target)
    check_read_list(s, first)


def test(s):
    categories = s.portal()
    rows = tree_rows(categories)
    by_url = {row.url: row for row in rows if isinstance(row, Headline)}
    check(len(categories) >= 2 and by_url, "the portal page has too few headlines", s)
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows), ScrollSpeed=TICK_MS,
                                  ScrollWidth=STEP_PX * 15))
    program = s.start_program("ticker", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    # The rows' places, while no row is current: a current row is drawn highlighted, in other
    # colours than black and grey. Opening a headline moves no row.
    _, _, bands = s.wait_for_tree(bar, len(rows), name="list")

    bar_px, text = check_scrolls(s, bar)
    first = open_from_ticker(s, bar, by_url, bar_px, text)
    open_from_list(s, bar, rows, bands, first)


if __name__ == "__main__":
    sys.exit(run(test))
