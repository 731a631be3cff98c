#!/usr/bin/env python3
"""The headline list of the real program: it loads the served front page and shows every
category and headline as rows of the expanded tree, in page order; a title that the category's
read list names comes up grey in its own row and nowhere else, and without the read list no row
is grey."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (BLACK, READ_GREY, Category, Headline, bar_settings, check,  # noqa: E402
                        run, tree_rows)

BAR_WIDTH = 800


def level(row):
    return 0 if row is None else 1 if isinstance(row, Category) else 2


def describe(row):
    if row is None:
        return "the root"
    if isinstance(row, Category):
        return "category %s" % row.name
    return "headline %s / %s" % (row.category, row.title)


def check_rows_in_page_order(s, rows, bands):
    # A row's text starts further right the deeper its node: the root, then each category
    # followed by its headlines, as the page lists them.
    indents = {}
    for row, band in zip(rows, bands):
        indents.setdefault(level(row), set()).add(band.left)
    print("text indents per level: %s" % {k: sorted(v) for k, v in indents.items()})
    for depth in (1, 2):
        check(min(indents[depth]) > max(indents[depth - 1]),
              "the rows are not indented as root, categories, headlines in page order: %s"
              % ["%s at x=%d" % (describe(r), b.left) for r, b in zip(rows, bands)], s)


def show_list(s, tag, rows):
    program = s.start_program(tag)
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    image, box, bands = s.wait_for_tree(bar, len(rows), name=tag + "-tree")
    print("%s: list box %s, %d rows of text from y=%d to y=%d"
          % (tag, box, len(bands), bands[0].top, bands[-1].bottom))
    return program, image, box, bands


def check_unread(s, rows):
    program, image, box, bands = show_list(s, "unread", rows)
    check_rows_in_page_order(s, rows, bands)
    check(image.count([BLACK], box) > 0, "the list has no black text (%s)" % image.path, s)
    grey = image.count([READ_GREY], box)
    check(grey == 0, "with no read list, %d pixels of the list are the read grey (%s)"
          % (grey, image.path), s)
    program.end()


def check_read(s, rows, target):
    s.write_read_list(target.category, [target.title])
    program, image, box, bands = show_list(s, "read", rows)
    index = rows.index(target)
    row = bands[index]
    grey = image.extent([READ_GREY], box)
    print("read row %d (%s): band %s; grey pixels within %s" % (index, describe(target), row, grey))
    check(grey is not None, "the headline %r of the read list is not grey (%s)"
          % (target.title, image.path), s)
    check(row.top <= grey.top and grey.bottom <= row.bottom,
          "grey pixels lie outside the row of %r: rows %s, grey %s (%s)"
          % (target.title, row, grey, image.path), s)
    text_box = (row.left, row.top, row.right - row.left + 1, row.bottom - row.top + 1)
    check(image.count([BLACK], text_box) == 0,
          "the read headline %r still has black text (%s)" % (target.title, image.path), s)
    for other, band in zip(rows, bands):
        if other is not target:
            other_box = (band.left, band.top, band.right - band.left + 1,
                         band.bottom - band.top + 1)
            check(image.count([BLACK], other_box) > 0,
                  "%s is not black (%s)" % (describe(other), image.path), s)
    program.end()


def test(s):
    categories = s.portal()
    rows = tree_rows(categories)
    headlines = [row for row in rows if isinstance(row, Headline)]
    check(len(categories) >= 2 and len(headlines) >= 3,
          "the portal page has too few categories or headlines: %s" % (categories,), s)
    # A headline in the middle of the page, so that rows above and below it stay unread.
    target = headlines[len(headlines) // 2]
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows)))
    check_unread(s, rows)
    check_read(s, rows, target)


if __name__ == "__main__":
    sys.exit(run(test))
