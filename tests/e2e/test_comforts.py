#!/usr/bin/env python3
"""Comforts of the real program: with pause on hover set, the ticker stands still while the
pointer rests on the bar (two screenshots a second apart are the same) and moves on once it
leaves; with the pointer resting on the bar from the start, the first headline stands at the
bar's left edge as soon as the fetch has ended, instead of the fetching caption in the middle;
Enter on a headline selected in the list opens it, as a double-click does."""

import os
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (TWIPS_PER_PIXEL, WHITE, Headline, bar_height,  # noqa: E402
                        bar_settings, check, run, tree_rows)

BAR_WIDTH = 800
# Two pixels every 50 ms: a second moves the text 40 pixels.
FAST = {"ScrollSpeed": 50, "ScrollWidth": 2 * TWIPS_PER_PIXEL}
AWAY = (BAR_WIDTH + 300, 500)  # a point of the screen off the bar


def bar_pixels(s, bar, name):
    image = s.image(name, bar)
    height = bar_height(image, s.geometry(bar).width) or s.geometry(bar).height
    return image, image.region((0, 0, s.geometry(bar).width, height))


def check_pause_on_hover(s):
    s.write_settings(bar_settings(BAR_WIDTH, **FAST) + [("PauseOnHover", 1)])
    program = s.start_program("pause")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    s.pointer_to_screen(*AWAY)
    s.wait_until("the ticker to move", lambda: bar_pixels(s, bar, "moving-1")[1]
                 != (time.sleep(0.3) or bar_pixels(s, bar, "moving-2")[1]))

    s.pointer_to(bar, BAR_WIDTH // 2, 5)
    time.sleep(0.3)  # the tick under way when the pointer came ends
    first, before = bar_pixels(s, bar, "hover-1")
    time.sleep(1)
    second, after = bar_pixels(s, bar, "hover-2")
    check(before == after, "the ticker moved under the pointer (%s, %s)"
          % (first.path, second.path), s)

    s.pointer_to_screen(*AWAY)
    time.sleep(1)
    third, left = bar_pixels(s, bar, "left")
    check(left != after, "the ticker stood still after the pointer left (%s, %s)"
          % (second.path, third.path), s)
    program.end()


def text_extent(s, bar, name):
    image, _ = bar_pixels(s, bar, name)
    height = bar_height(image, s.geometry(bar).width) or s.geometry(bar).height
    return image.extent([WHITE], (0, 0, s.geometry(bar).width - 20, height))


def check_pointer_resting_from_the_start(s):
    s.write_settings(bar_settings(BAR_WIDTH, **FAST) + [("PauseOnHover", 1)])
    s.pointer_to_screen(BAR_WIDTH // 2, 5)  # where the bar comes up
    gets = s.count_gets("/")
    program = s.start_program("resting")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/", gets + 1)
    # The fetching caption stands in the middle of the bar; the headline at its left edge, behind
    # the drop-down button.
    def at_left_edge():
        text = text_extent(s, bar, "resting-1")
        return text is not None and text.left < BAR_WIDTH // 4
    s.wait_until("a headline at the bar's left edge", at_left_edge)
    first = text_extent(s, bar, "resting-2")
    time.sleep(1)
    second = text_extent(s, bar, "resting-3")
    print("pointer on the bar from the start: text at %s, then %s" % (first, second))
    check(first == second, "the headline moved under the pointer: %s, %s" % (first, second), s)
    s.pointer_to_screen(*AWAY)
    s.wait_until("the headline to move on once the pointer left",
                 lambda: text_extent(s, bar, "resting-left") != second)
    program.end()


def check_enter_opens(s):
    rows = tree_rows(s.portal())
    target = [row for row in rows if isinstance(row, Headline)][1]
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows)))
    program = s.start_program("enter", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    _, _, bands = s.wait_for_tree(bar, len(rows), name="enter-tree")
    band = bands[rows.index(target)]
    s.click(bar, (band.left + band.right) // 2, (band.top + band.bottom) // 2)
    s.key(bar, "Return")
    calls = s.wait_for_opened(1)
    check(calls == [[target.url]], "Enter on %r opened %s, not %s"
          % (target.title, calls, target.url), s)
    program.end()


def test(s):
    check_pause_on_hover(s)
    check_pointer_resting_from_the_start(s)
    check_enter_opens(s)


if __name__ == "__main__":
    sys.exit(run(test))
