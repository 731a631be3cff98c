#!/usr/bin/env python3
"""A first start without a sources file, where the portal page gives no headlines: the bar's
notice says where feeds are added, a double-click on it opens the settings on the sources tab,
and a site's address typed there (Enter adds it) finds the feed its page declares, which fills
the list once the settings are confirmed.

Feeds as they come: a status feed whose items have no links of their own (one with a guid
that is no permalink, one with only an audio enclosure) sits in the tree and scrolls like any
other, and a double-click on it opens the feed's site and greys it; an ordinary web page among
the sources is a category marked as failed; a site's address finds the feed its page declares.
`moriwa --list` prints each item's own link, or nothing in that field, names the feed it found,
and says which source is no feed."""

import os
import subprocess
import sys
import tempfile

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (Category, Headline, bar_height,  # noqa: E402
                        bar_settings, check, exit_by_menu, run)
from test_feeds import write_sources  # noqa: E402
from test_sources_tab import ADDRESS_FIELD, OK, dialog_point  # noqa: E402
from test_ticker import TICK_MS, STEP_PX, check_scrolls, open_from_ticker  # noqa: E402

BAR_WIDTH = 800
LIST_LIMIT = 30
STATUS_NAME = "運行状況"
SITE_FEED_TITLE = "Kasou Site News"
FAILED = "（取得できませんでした）"

STATUS_FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>架空鉄道</title><link>{base}/site/</link>
<item><title>全線で平常どおり運行しています</title><description>12時現在</description></item>
<item><title>北線の遅れは解消しました</title><guid isPermaLink="false">status-2</guid></item>
<item><title>今朝の運行案内（音声）</title>
  <enclosure url="{base}/audio/today.mp3" length="1" type="audio/mpeg"/></item>
<item><title>ダイヤ改正のお知らせ</title><link>/site/news/4.html</link></item>
<item><title>駅の工事について</title><guid>{base}/site/news/5.html</guid></item>
</channel></rss>
"""
STATUS_ITEMS = [("全線で平常どおり運行しています", ""), ("北線の遅れは解消しました", ""),
                ("今朝の運行案内（音声）", ""), ("ダイヤ改正のお知らせ", "/site/news/4.html"),
                ("駅の工事について", "/site/news/5.html")]
PAGE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>ただのページ</title></head>
<body><p>フィードはありません。</p></body></html>
"""
SITE_PAGE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>架空サイト</title>
<link rel="stylesheet" href="style.css">
<link rel="alternate" type="application/atom+xml" title="News" href="feed.atom">
</head><body><p>ようこそ</p></body></html>
"""
SITE_FEED = """<?xml version="1.0" encoding="UTF-8"?>
<feed xmlns="http://www.w3.org/2005/Atom"><title>%s</title>
<link href="{base}/site/"/>
<entry><title>New timetable</title><link href="news/4.html"/></entry>
<entry><title>Station works</title><link rel="alternate" href="news/5.html"/></entry>
</feed>
""" % SITE_FEED_TITLE
SITE_ITEMS = [("New timetable", "/site/news/4.html"), ("Station works", "/site/news/5.html")]


def write_fixtures(folder, base):
    files = {"status.rss": STATUS_FEED, "page.html": PAGE, "site/index.html": SITE_PAGE,
             "site/feed.atom": SITE_FEED}
    for name, text in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text.replace("{base}", base))


def list_headlines(s, *args):
    env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", "TMPDIR": s.tmpdir}
    done = subprocess.run([s.binary, "--list", *args], env=env, cwd=s.home,
                          capture_output=True, timeout=LIST_LIMIT)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def check_window(s, base):
    site = base + "/site/"
    status = [Headline(STATUS_NAME, t, base + u if u else site) for t, u in STATUS_ITEMS]
    categories = [Category(STATUS_NAME, status), Category("127.0.0.1" + FAILED, []),
                  Category(SITE_FEED_TITLE, [Headline(SITE_FEED_TITLE, t, base + u)
                                             for t, u in SITE_ITEMS])]
    rows = 1 + sum(1 + len(c.headlines) for c in categories)
    write_sources(s, [(STATUS_NAME, "/status.rss"), ("", "/page.html"), ("", "/site/")])
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=rows, ScrollSpeed=TICK_MS,
                                  ScrollWidth=STEP_PX * 15))
    portal_gets = s.count_gets("/")
    program = s.start_program("wild", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get("/site/feed.atom")
    image, _, _ = s.wait_for_tree(bar, rows, name="wild-tree")
    print("the list shows %d rows: the status feed, the failed page, the site's feed (%s)"
          % (rows, image.path))
    check(s.count_gets("/") == portal_gets, "the portal page was fetched beside the sources file",
          s)

    # The first headline has no link: the ticker shows it, and opening it opens the site.
    # The ticker stands still under the pointer: it goes out of the way first.
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    bar_px, text = check_scrolls(s, bar)
    opened = open_from_ticker(s, bar, {site: status[0]}, bar_px, text)
    check(opened == status[0], "the ticker opened %s, not %s" % (opened, status[0]), s)
    exit_by_menu(s, program, bar, "wild-exit")


def check_first_start(s, base):
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=4))
    program = s.start_program("first-start")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    # The portal page here is a folder listing: no headlines, and the notice says what to do.
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    image = s.image("first-start-notice", bar)
    bar_px = bar_height(image, BAR_WIDTH)
    s.double_click(bar, BAR_WIDTH // 2, bar_px // 2)
    dialog = s.wait_for_window("設定", pid=program.pid)
    s.screenshot("first-start-sources-tab", dialog)
    s.click(dialog, *dialog_point(s, dialog, ADDRESS_FIELD))
    s.xtool("xdotool", "type", "--delay", "10", base + "/site/")
    s.key(dialog, "Return")
    s.wait_for_get("/site/")
    s.screenshot("first-start-found", dialog)
    s.click(dialog, *dialog_point(s, dialog, OK))
    s.wait_until("the dialog to close", lambda: not s.is_viewable(dialog))
    s.wait_for_get("/site/feed.atom")
    image, _, _ = s.wait_for_tree(bar, 4, name="first-start-tree")
    with open(os.path.join(s.program_dir, "moriwa.opml"), encoding="utf-8") as f:
        written = f.read()
    check('xmlUrl="%s/site/feed.atom"' % base in written,
          "the sources file does not name the site's feed: %r" % written, s)
    print("the site's address found its feed; the list shows it (%s)" % image.path)
    exit_by_menu(s, program, bar, "first-start-exit")
    os.remove(os.path.join(s.program_dir, "moriwa.opml"))


def check_list(s, base):
    status_url, site_url, page_url = base + "/status.rss", base + "/site/", base + "/page.html"
    status, out, err = list_headlines(s, status_url, site_url, page_url)
    print("--list of the status feed, the site and the page: status %d\n%s--- stderr:\n%s"
          % (status, out, err))
    expected = ["架空鉄道\t%s\t%s" % (t, base + u if u else "") for t, u in STATUS_ITEMS]
    expected += ["%s\t%s\t%s" % (SITE_FEED_TITLE, t, base + u) for t, u in SITE_ITEMS]
    check(out.splitlines() == expected, "--list printed %r, not %r" % (out, expected), s)
    check(status == 1, "--list ended with status %d beside a page that is no feed" % status, s)
    lines = err.splitlines()
    check("moriwa: %s: using %s/site/feed.atom" % (site_url, base) in lines,
          "--list did not name the feed it found: %r" % err, s)
    check("moriwa: %s: not a feed (an HTML page)" % page_url in lines,
          "--list did not call the page no feed: %r" % err, s)


def test(s):
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    write_fixtures(served, s.base_url)
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), served])
    check_first_start(s, s.base_url)
    check_list(s, s.base_url)
    check_window(s, s.base_url)


if __name__ == "__main__":
    sys.exit(run(test))
