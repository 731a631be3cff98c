#!/usr/bin/env python3
"""HiDPI: at QT_SCALE_FACTOR=2 the bar is twice as many pixels wide and high as at 1, its text
is drawn at the doubled resolution (not a scaled-up picture of the 1x text), and the settings
file it writes at exit holds exactly what the same bar writes at scale 1."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (BAR_BLUE, bar_height, bar_settings, check,  # noqa: E402
                        exit_by_menu, run)

BAR_WIDTH = 600
# The ticker steps one twip a second: its text stays still while the evidence is taken.
SLOW_TICKER = {"ScrollSpeed": 1000, "ScrollWidth": 1}


def run_at(s, scale):
    s.write_settings(bar_settings(BAR_WIDTH, WindowLeft=1500, WindowTop=1500, **SLOW_TICKER))
    program = s.start_program("scale%d" % scale, {"QT_SCALE_FACTOR": str(scale)})
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    image = s.wait_until("the bar at scale %d to be painted" % scale,
                         lambda: (lambda i: i if bar_height(i, i.width) else None)(
                             s.image("bar-scale%d" % scale, bar)))
    geometry = s.geometry(bar)
    print("scale %d: bar window 0x%x at %s" % (scale, bar, geometry))
    exit_by_menu(s, program, bar, "menu-exit-scale%d" % scale)
    return geometry, image, s.settings_text()


def text_region(image):
    """The bar's strip right of the drop-down button and left of the right handle."""
    height = bar_height(image, image.width)
    left = 3 * height  # well past the button, a square a little higher than the bar
    return (left, 0, image.width - left - height, height)


# A 2x2 block of a picture drawn at 1x and scaled up is one colour; text drawn at 2x has edges
# on odd pixels as well. The caption has hundreds of edge blocks; a few could come from chance.
MIXED_BLOCKS_NEEDED = 20


def check_sharp(s, image):
    box = text_region(image)
    x0, y0, width, height = box
    ink = width * height - image.count([BAR_BLUE], box)
    check(ink > 0, "no ticker text in the bar at scale 2 (%s)" % image.path, s)
    mixed = 0
    for y in range(y0 - y0 % 2, y0 + height - 1, 2):
        for x in range(x0 - x0 % 2, x0 + width - 1, 2):
            block = {image.pixel(x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)}
            mixed += len(block) > 1
    print("scale 2: %d text pixels, %d mixed 2x2 blocks" % (ink, mixed))
    check(mixed >= MIXED_BLOCKS_NEEDED,
          "the text at scale 2 is made of 2x2 blocks: drawn at 1x and scaled up (%s)"
          % image.path, s)


def test(s):
    one, _, saved_one = run_at(s, 1)
    two, image_two, saved_two = run_at(s, 2)
    check((two.width, two.height) == (2 * one.width, 2 * one.height),
          "the bar is %dx%d px at scale 2, not twice its %dx%d px at scale 1"
          % (two.width, two.height, one.width, one.height), s)
    check((two.x, two.y) == (2 * one.x, 2 * one.y),
          "the bar is at %s at scale 2, not twice %s" % (two[:2], one[:2]), s)
    check_sharp(s, image_two)
    check(saved_one is not None and saved_two == saved_one,
          "the settings file differs between scale 1 and 2:\n%r\n%r" % (saved_one, saved_two), s)


if __name__ == "__main__":
    sys.exit(run(test))
