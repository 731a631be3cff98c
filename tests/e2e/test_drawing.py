#!/usr/bin/env python3
"""The bar drawn on X11 outside Qt's repaint path (the caption in a pixmap on the X server,
copied into the bar's window on each tick) shows the same pixels as the bar that Qt paints
(MORIWA_TICKER_DRAWING=qt) at the same ticker offset, and stays right through an expose (the bar
unmapped and mapped again) and through opening the list, which resizes the window."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import WHITE, bar_height, bar_settings, check, run  # noqa: E402

BAR_WIDTH = 800
STEP_PX = 100
TICK_MS = 1000
# A headline counts as entered once its left edge is this far in from the bar's right end.
ENTERED_PX = 2 * STEP_PX + STEP_PX // 2
TICKER_LIMIT = 25


def ticker_text(image, bar_px):
    """The white pixels of the ticker caption between the drop-down button and the handle."""
    return image.extent([WHITE], (bar_px, 0, BAR_WIDTH - 2 * bar_px, bar_px))


def wait_for_headline(s, tag, bar, left=None):
    """A screenshot of the bar with the headline come in from the right: at the given left edge
    of its text, or entered some steps when none is given. The start-up caption sits in the
    middle of the bar, so only the ticker's text reaches the right end; the first left edge
    asked for lies right of the start-up caption, later ones come after it is gone."""
    state = {}

    def placed():
        image = s.image(tag, bar)
        bar_px = bar_height(image, BAR_WIDTH)
        text = ticker_text(image, bar_px) if bar_px else None
        state.update(image=image, bar_px=bar_px, text=text)
        if text is None:
            return False
        if left is not None:
            return text.left == left
        return (text.right >= BAR_WIDTH - 2 * bar_px - STEP_PX // 2
                and text.left <= BAR_WIDTH - ENTERED_PX)
    s.wait_until("the headline at x=%s" % (left if left is not None else "any"), placed,
                 TICKER_LIMIT, lambda: "last text at %s in %s\n%s" % (
                     state.get("text"), state["image"].path if "image" in state else "-",
                     s.outputs()))
    return state["image"], state["bar_px"], state["text"]


def columns(image, x0, x1, rows):
    """The raw pixels of columns [x0, x1) over the top rows, for comparing shifted captions."""
    return b"".join(image.region((x0, y, x1 - x0, 1)) for y in range(rows))


def check_same_caption(s, what, reference, ref_text, image, text, bar_px):
    """The caption in image shows the same pixels as in reference, wherever each one stands,
    and nothing of an earlier caption is left behind on its left."""
    width = min(BAR_WIDTH - 2 * bar_px - ref_text.left, BAR_WIDTH - 2 * bar_px - text.left)
    check(columns(image, text.left, text.left + width, bar_px)
          == columns(reference, ref_text.left, ref_text.left + width, bar_px),
          "%s: the caption differs from Qt's (%s at x=%d, %s at x=%d)"
          % (what, image.path, text.left, reference.path, ref_text.left), s)
    check(ticker_text(image, bar_px).left == text.left
          and image.extent([WHITE], (bar_px, 0, text.left - bar_px - 1, bar_px)) is None,
          "%s: text is left on the bar beside the caption (%s)" % (what, image.path), s)


def test(s):
    s.write_settings(bar_settings(BAR_WIDTH, ScrollSpeed=TICK_MS, ScrollWidth=STEP_PX * 15))

    qt = s.start_program("qt", extra_env={"MORIWA_TICKER_DRAWING": "qt"})
    bar = s.wait_for_bar(qt)
    reference, bar_px, ref_text = wait_for_headline(s, "qt-headline", bar)
    qt.end()

    x11 = s.start_program("x11")
    bar = s.wait_for_bar(x11)
    image, x_bar_px, text = wait_for_headline(s, "x11-headline", bar, ref_text.left)
    box = (0, 0, BAR_WIDTH, bar_px)
    check(x_bar_px == bar_px and image.region(box) == reference.region(box),
          "the bar drawn on the X server differs from Qt's at the same offset (%s, %s)"
          % (image.path, reference.path), s)

    s.xtool("xdotool", "windowunmap", "--sync", str(bar))
    s.xtool("xdotool", "windowmap", "--sync", str(bar))
    exposed, _, text = wait_for_headline(s, "x11-exposed", bar, text.left - STEP_PX)
    check_same_caption(s, "after an expose", reference, ref_text, exposed, text, bar_px)

    s.click(bar, bar_px // 2, bar_px // 2)  # the drop-down button
    opened, _, text = wait_for_headline(s, "x11-list-open", bar, text.left - STEP_PX)
    check_same_caption(s, "with the list open", reference, ref_text, opened, text, bar_px)
    x11.end()


if __name__ == "__main__":
    sys.exit(run(test))
