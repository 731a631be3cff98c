#!/usr/bin/env python3
"""Feeds in the real program: with a sources file of two loopback feeds (an RSS feed in
Japanese, an Atom feed), the ticker shows the first feed's first headline, and a double-click
hands its link (an "&" in its query intact, one argument) to the URL opener and writes that
category's read list; a refresh from the menu asks for the feed with If-None-Match and gets 304;
the settings file still has its sixteen lines. With one source refused by the server, the other
source's headlines are shown, and the refused one is a category row of its own."""

import os
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (SETTINGS_KEYS, Category, Headline, bar_settings, check,  # noqa: E402
                        exit_by_menu, parse_settings, run, tree_rows)
from test_menu import choose  # noqa: E402
from test_ticker import TICK_MS, STEP_PX, check_scrolls, open_from_ticker  # noqa: E402

BAR_WIDTH = 800
RSS = "/feeds/kasou-news.rss"
ATOM = "/feeds/fictional-tech.atom"
REFUSED = "/refused/feed.rss"
RSS_NAME = "地域"
ATOM_NAME = "Fictional Tech Weekly"  # named by the feed's own title


def feeds(base):
    rss = [("架空市の朝市、今年は冬野菜が豊作", "/fc/domestic/20261220-01.html?from=feed&item=1"),
           ("山あいの温泉郷で<雪見風呂>の季節始まる",
            "/fc/domestic/20261220-02.html?from=feed&item=2"),
           ("市立図書館、 夜間の 開館時間を延長へ", "/fc/domestic/20261220-03.html?from=feed&item=3"),
           ("駅前広場に&新しい時計台", "/fc/domestic/20261220-04.html?from=feed&item=4")]
    atom = [("A fictional observatory spots a comet", "/fc/science/20261220-01.html?src=atom&n=1"),
            ("Robots < humans at chess? A made-up study says no",
             "/fc/science/20261220-02.html?src=atom&n=2"),
            ("Imaginary battery lasts a year", "/fc/science/20261220-03.html?src=atom&n=3")]
    return [Category(RSS_NAME, [Headline(RSS_NAME, t, base + u) for t, u in rss]),
            Category(ATOM_NAME, [Headline(ATOM_NAME, t, base + u) for t, u in atom])]


def write_sources(s, outlines):
    body = "".join('    <outline text="%s" type="rss" xmlUrl="%s%s"/>\n' % (name, s.base_url, path)
                   for name, path in outlines)
    with open(os.path.join(s.program_dir, "moriwa.opml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<opml version="2.0">\n'
                '  <head><title>Moriwa</title></head>\n  <body>\n%s  </body>\n</opml>\n' % body)


def conditional_gets(s, path):
    """The If-None-Match values the server saw for path, in order ("-" for none)."""
    marker = "If-None-Match for %s: " % path
    with open(s.server_log, encoding="utf-8", errors="replace") as f:
        return [line.split(marker, 1)[1].strip() for line in f if marker in line]


def check_two_feeds(s):
    categories = feeds(s.base_url)
    rows = tree_rows(categories)
    by_url = {row.url: row for row in rows if isinstance(row, Headline)}
    write_sources(s, [(RSS_NAME, RSS), ("", ATOM)])
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows), ScrollSpeed=TICK_MS,
                                  ScrollWidth=STEP_PX * 15))
    program = s.start_program("feeds", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get(RSS)
    s.wait_for_get(ATOM)
    s.wait_for_tree(bar, len(rows), name="feeds-tree")
    check(s.count_gets("/") == 0, "the portal page was fetched beside the sources file", s)

    bar_px, text = check_scrolls(s, bar)
    opened = open_from_ticker(s, bar, by_url, bar_px, text)
    first = categories[0].headlines[0]
    check(opened == first, "the ticker's first headline is %s, not %s" % (opened, first), s)

    choose(s, program, bar, "menu-refresh", "n", "n")
    s.wait_for_get(RSS, 2)
    s.wait_for_get(ATOM, 2)
    sent = conditional_gets(s, RSS)
    print("If-None-Match sent for %s: %s" % (RSS, sent))
    check(len(sent) >= 2 and sent[0] == "-" and sent[1].startswith('"'),
          "the refresh did not ask with If-None-Match: %s" % sent, s)
    statuses = [r.status for r in s.server_requests() if r.path == RSS]
    check(statuses[:2] == [200, 304], "the feed was answered %s" % statuses, s)
    # The headlines of the 304 are the last ones: the tree still shows every row. The pointer
    # leaves the list first, so that no row is lit under it.
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    s.wait_for_tree(bar, len(rows), name="feeds-tree-refreshed")

    exit_by_menu(s, program, bar)
    pairs = parse_settings(s.settings_text())
    check(tuple(k for k, _ in pairs) == SETTINGS_KEYS,
          "the settings file's keys are %s" % [k for k, _ in pairs], s)


def check_refused_source(s):
    categories = feeds(s.base_url)[:1]
    # The refused source is a category of its own, with no headlines.
    rows = tree_rows(categories + [Category("ゆうびん", [])])
    write_sources(s, [(RSS_NAME, RSS), ("ゆうびん", REFUSED)])
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows)))
    program = s.start_program("refused")
    bar = s.wait_for_bar(program)
    s.wait_for_get(REFUSED)
    image, _, _ = s.wait_for_tree(bar, len(rows), name="refused-tree")
    print("with one source refused the list shows %d rows (%s)" % (len(rows), image.path))
    exit_by_menu(s, program, bar, "refused-exit")


def test(s):
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), s.portal_dir])
    check_two_feeds(s)
    check_refused_source(s)


if __name__ == "__main__":
    sys.exit(run(test))
