#!/usr/bin/env python3
"""A JSON Feed in the real program. `moriwa --list` prints its items, those without a title by
their summary, content or link, with links resolved against the feed's address; a JSON Feed cut
short fails with its reason and status 1, a JSON document that is no feed is "not a feed", and
a site's page that declares its JSON Feed is read through it; typed in the sources tab, the
site's address finds that JSON Feed. In the bar, with the JSON Feed as
the one source, the first headline scrolls; the pointer on it shows its tooltip, the date and
the summary; a double-click hands its link to the URL opener and greys it; a refresh asks with
the feed's ETag and keeps the headlines of the 304; after a restart the opened one is still
grey."""

import os
import sys
import tempfile

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (BLACK, READ_GREY, Category, Headline, bar_height,  # noqa: E402
                        bar_settings, check, exit_by_menu, run, tree_rows)
from test_feeds import write_sources  # noqa: E402
from test_menu import choose  # noqa: E402
from test_ticker import (HIT_OFFSET, TICK_MS, STEP_PX, check_scrolls,  # noqa: E402
                         label_extent, open_from_ticker)
from test_sources_tab import ADDRESS_FIELD, OK, dialog_point  # noqa: E402
from test_wildfeeds import list_headlines  # noqa: E402

BAR_WIDTH = 800
FEED = "/diary.json"
NAME = "架空日記"  # the feed's own title
SUMMARY = "春を告げる黄色い帯が土手を二キロにわたって彩っています"
TOOLTIP_LIMIT = 10

# Served as application/json, as many servers send JSON Feeds. The last item has no text and no
# link: it is the one left out.
DIARY = """{
  "version": "https://jsonfeed.org/version/1.1",
  "title": "%s",
  "home_page_url": "/diary/",
  "items": [
    {"id": "1", "title": "架空川の土手に菜の花が咲く", "url": "/diary/1.html?from=json&n=1",
     "summary": "%s", "date_published": "2026-12-20T09:00:00+09:00"},
    {"id": "2", "summary": "今日は一日、古い地図を眺めて過ごしました。",
     "content_text": "長い本文", "url": "2.html"},
    {"id": "3", "content_html": "<p>写真を<b>三枚</b>追加しました</p>",
     "external_url": "/photos/3.html"},
    {"id": "4", "url": "/diary/%%E6%%97%%A5%%E8%%A8%%98-4.html"},
    {"id": "5"}
  ]
}
""" % (NAME, SUMMARY)
ITEMS = [("架空川の土手に菜の花が咲く", "/diary/1.html?from=json&n=1"),
         ("今日は一日、古い地図を眺めて過ごしました。", "/2.html"),
         ("写真を三枚追加しました", "/photos/3.html"),
         ("{host}/diary/日記-4.html", "/diary/%E6%97%A5%E8%A8%98-4.html")]
API = '{"id": 5, "version": "2.0", "title": {"rendered": "Home"}}'
SITE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>架空日記のサイト</title>
<link rel="alternate" type="application/json" href="/api.json">
<link rel="alternate" type="application/json" href="/diary.json">
</head><body><p>ようこそ</p></body></html>
"""


def write_fixtures(folder):
    files = {"diary.json": DIARY, "cut.json": DIARY[:DIARY.index('{"id": "3"')],
             "api.json": API, "site.html": SITE}
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)


def headlines(base):
    host = base.split("://", 1)[1]
    return [Headline(NAME, t.replace("{host}", host), base + u) for t, u in ITEMS]


def check_list(s, base):
    status, out, err = list_headlines(s, base + FEED)
    print("moriwa --list %s%s: status %d\n%s" % (base, FEED, status, out), end="")
    expected = "".join("%s\t%s\t%s\n" % h for h in headlines(base))
    # The diary holds one item with neither text nor link: left out, and said so.
    left_out = "shown in part: 1 item without any text or link was left out"
    check(status == 0 and err == "moriwa: %s%s: %s\n" % (base, FEED, left_out),
          "status %d, stderr %r" % (status, err), s)
    check(out == expected, "--list printed %r, not %r" % (out, expected), s)

    cut, api, site = base + "/cut.json", base + "/api.json", base + "/site.html"
    status, out, err = list_headlines(s, cut, api, site)
    print("moriwa --list of a cut JSON Feed, a JSON document, a site: status %d\n%s%s"
          % (status, err, out), end="")
    size = len(DIARY[:DIARY.index('{"id": "3"')].encode("utf-8"))
    check(status == 1, "status %d for a cut JSON Feed" % status, s)
    check(err == "moriwa: %s: the feed breaks off after %d bytes: the JSON Feed does not end\n"
          "moriwa: %s: not a feed (a JSON document, not a JSON Feed)\n"
          "moriwa: %s: using %s\n"
          "moriwa: %s: %s\n" % (cut, size, api, site, base + FEED, site, left_out),
          "stderr %r" % err, s)
    check(out == "".join("架空日記\t%s\t%s\n" % h[1:] for h in headlines(base)),
          "the site's page did not give the JSON Feed's items: %r" % out, s)


def tooltip_lines(image):
    """The lines of text inside the tooltip's frame, which is drawn black too."""
    return image.bands((BLACK,), (2, 2, image.width - 4, image.height - 4))


def wait_for_tooltip(s, program, known):
    """The tooltip window the program maps under the pointer, once it shows two lines of text
    (a window not drawn yet may show none, or black), and its screenshot."""
    def found():
        for window in s.top_level_windows(pid=program.pid):
            kind = s.window_property(window, "_NET_WM_WINDOW_TYPE") or ""
            if window not in known and "TOOLTIP" in kind:
                return window
        return None
    window = s.wait_until("a tooltip of %s" % program.tag, found, TOOLTIP_LIMIT,
                          lambda: "windows of %s: %s" % (program.tag,
                                                         s.describe_windows(program)))
    state = {}

    def drawn():
        state["image"] = s.image("tooltip", window)
        return len(tooltip_lines(state["image"])) == 2
    s.wait_until("the tooltip to show the date and the summary", drawn, TOOLTIP_LIMIT,
                 lambda: "the tooltip shows %d lines (%s)"
                 % (len(tooltip_lines(state["image"])), state["image"].path))
    return state["image"]


def check_tooltip(s, program, bar, bar_px):
    """The tooltip of the headline on the bar: its date on one line, its summary on the next,
    as wide as the summary's full-width characters."""
    known = s.top_level_windows(pid=program.pid)
    # Qt shows tooltips in the active window; here, with no window manager, the focus stays
    # where it is when a window is clicked, so the test gives it as a window manager would.
    s.xtool("xdotool", "windowfocus", "--sync", str(bar))
    text = label_extent(s, s.image("before-tooltip", bar), bar_px)
    check(text is not None, "no ticker text to point at", s)
    # A rest after a move brings a tooltip; the pointer may still be where it double-clicked.
    for dx in (0, 4):
        s.pointer_to(bar, text.left + HIT_OFFSET + dx, bar_px // 2)
    image = wait_for_tooltip(s, program, known)
    lines = tooltip_lines(image)
    print("tooltip lines %s (%s)" % (lines, image.path))
    height = lines[1].bottom - lines[1].top + 1
    width = lines[1].right - lines[1].left + 1
    # Full-width characters are about as wide as the line is high.
    check(0.7 * len(SUMMARY) * height <= width <= 1.4 * len(SUMMARY) * height,
          "the tooltip's second line is %d px wide and %d px high: no %d full-width characters "
          "(%s)" % (width, height, len(SUMMARY), image.path), s)
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)


def check_grey(s, image, box, bands, rows, target, when):
    for row, band in zip(rows, bands):
        if not isinstance(row, Headline):
            continue
        band_box = (band.left, band.top, band.right - band.left + 1, band.bottom - band.top + 1)
        grey = image.count([READ_GREY], band_box) > 0
        black = image.count([BLACK], band_box) > 0
        check(grey == (row == target) and black == (row != target),
              "%s, %r is %s (%s)" % (when, row.title, "grey" if grey else "black", image.path),
              s)


def check_sources_tab(s, base):
    """On a first start, the site's address typed in the sources tab finds the JSON Feed its
    page links to, past the JSON link that is none, and the list shows it once confirmed."""
    rows = len(tree_rows([Category(NAME, headlines(base))]))
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=rows))
    program = s.start_program("sources-tab")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    # The served folder's listing is no portal page: the notice leads to the sources tab.
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    bar_px = bar_height(s.image("sources-tab-notice", bar), BAR_WIDTH)
    s.double_click(bar, BAR_WIDTH // 2, bar_px // 2)
    dialog = s.wait_for_window("設定", pid=program.pid)
    s.click(dialog, *dialog_point(s, dialog, ADDRESS_FIELD))
    gets = s.count_gets(FEED)
    s.xtool("xdotool", "type", "--delay", "10", base + "/site.html")
    s.key(dialog, "Return")
    s.wait_for_get(FEED, gets + 1)
    s.screenshot("sources-tab-found", dialog)
    s.click(dialog, *dialog_point(s, dialog, OK))
    s.wait_until("the dialog to close", lambda: not s.is_viewable(dialog))
    s.wait_for_get(FEED, gets + 2)
    image, _, _ = s.wait_for_tree(bar, rows, name="sources-tab-tree")
    with open(os.path.join(s.program_dir, "moriwa.opml"), encoding="utf-8") as f:
        written = f.read()
    check('xmlUrl="%s%s"' % (base, FEED) in written,
          "the sources file does not name the JSON Feed: %r" % written, s)
    print("the site's address found its JSON Feed; the list shows it (%s)" % image.path)
    exit_by_menu(s, program, bar, "sources-tab-exit")
    os.remove(os.path.join(s.program_dir, "moriwa.opml"))


def check_bar(s, base):
    items = headlines(base)
    rows = tree_rows([Category(NAME, items)])
    write_sources(s, [("", FEED)])
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows), ScrollSpeed=TICK_MS,
                                  ScrollWidth=STEP_PX * 15))
    gets = s.count_gets(FEED)
    program = s.start_program("jsonfeed", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get(FEED, gets + 1)
    s.wait_for_tree(bar, len(rows), name="jsonfeed-tree")

    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    bar_px, text = check_scrolls(s, bar)
    opened = open_from_ticker(s, bar, {h.url: h for h in items}, bar_px, text)
    check(opened == items[0], "the ticker opened %s, not %s" % (opened, items[0]), s)
    check_tooltip(s, program, bar, bar_px)
    image, box, bands = s.wait_for_tree(bar, len(rows), name="jsonfeed-opened")
    check_grey(s, image, box, bands, rows, items[0], "once opened")

    # A refresh asks with the feed's ETag; the 304 gives the same headlines again.
    choose(s, program, bar, "menu-refresh", "n", "n")
    s.wait_for_get(FEED, gets + 2)
    statuses = [r.status for r in s.server_requests() if r.path == FEED]
    check(statuses[gets:] == [200, 304], "the bar's fetches were answered %s" % statuses, s)
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    image, box, bands = s.wait_for_tree(bar, len(rows), name="jsonfeed-refreshed")
    check_grey(s, image, box, bands, rows, items[0], "after a refresh")
    exit_by_menu(s, program, bar, "jsonfeed-exit")

    program = s.start_program("jsonfeed-again")
    bar = s.wait_for_bar(program)
    s.wait_for_get(FEED, gets + 3)
    image, box, bands = s.wait_for_tree(bar, len(rows), name="jsonfeed-again-tree")
    check_grey(s, image, box, bands, rows, items[0], "after a restart")
    exit_by_menu(s, program, bar, "jsonfeed-again-exit")


def test(s):
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    write_fixtures(served)
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), served])
    check_list(s, s.base_url)
    check_sources_tab(s, s.base_url)
    check_bar(s, s.base_url)


if __name__ == "__main__":
    sys.exit(run(test))
