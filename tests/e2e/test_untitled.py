#!/usr/bin/env python3
"""A microblog's RSS feed, whose posts have no titles, in the real program: each post is a
headline of its own text, cut for the ticker; it scrolls through the bar, a double-click opens
the post's link, greys it and writes the link (not the text) to the read list; the tip of the
post, in the list and in the bar, shows its whole summary; after the post is edited and the
program started again, it is still read. `moriwa --list` prints the posts, and says on stderr
what it left out and that a feed without items gives no headline, ending with status 0."""

import os
import subprocess
import sys
import tempfile
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (BLACK, READ_GREY, Category, Headline, bar_settings,  # noqa: E402
                        check, exit_by_menu, run, tree_rows)
from test_feeds import write_sources  # noqa: E402
from test_ticker import (HIT_OFFSET, TICK_MS, STEP_PX, check_scrolls,  # noqa: E402
                         open_from_ticker)

BAR_WIDTH = 800
LIST_LIMIT = 30
NAME = "かそう"
FEED = "/social/@kasou.rss"
EMPTY = "/social/empty.rss"
TIP_LIMIT = 10

# The first post's text is longer than a headline: the headline is its first hundred characters
# cut at a word, the tip all of it.
FIRST_TEXT = ("Snow fell on the quiet town overnight, and by morning every roof, road and garden "
              "lay under a white blanket that nobody had expected at all this year")
FIRST_HEADLINE = ("Snow fell on the quiet town overnight, and by morning every roof, road and "
                  "garden lay under a white…")
SECOND_TEXT = "雪かきをしました #雪"
HASHTAG = ('&lt;a href="{base}/social/tags/snow" class="mention hashtag" rel="tag"&gt;#&lt;'
           'span&gt;snow&lt;/span&gt;&lt;/a&gt;')
FEED_TEXT = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>{name}</title><link>{base}/social/@kasou</link>
<item><guid isPermaLink="true">{base}/social/@kasou/1</guid><link>{base}/social/@kasou/1</link>
<pubDate>Sat, 02 Jan 2027 09:00:00 +0000</pubDate>
<description>&lt;p&gt;{first}&lt;/p&gt;&lt;p&gt;{hashtag} &lt;a href="https://photos.example/s/1"&gt;\
&lt;span class="invisible"&gt;https://&lt;/span&gt;&lt;span class="ellipsis"&gt;photos.example/s\
&lt;/span&gt;&lt;span class="invisible"&gt;/1&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</description></item>
<item><link>{base}/social/@kasou/2</link><description>&lt;p&gt;雪かきをしました &lt;a href="{base}/social/tags/雪" class="mention hashtag" rel="tag"&gt;#&lt;span&gt;雪&lt;/span&gt;&lt;/a&gt;&lt;/p&gt;</description></item>
<item><guid isPermaLink="false">boost-3</guid></item>
</channel></rss>
"""
EMPTY_TEXT = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>空</title><link>{base}/social/</link></channel></rss>
"""


def write_feeds(folder, base, first=FIRST_TEXT):
    texts = {FEED: FEED_TEXT.format(name=NAME, base=base, first=first,
                                    hashtag=HASHTAG.format(base=base)),
             EMPTY: EMPTY_TEXT.format(base=base)}
    for path, text in texts.items():
        target = os.path.join(folder, path.lstrip("/"))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target, "w", encoding="utf-8") as f:
            f.write(text)


def posts(base):
    return Category(NAME, [Headline(NAME, FIRST_HEADLINE, base + "/social/@kasou/1"),
                           Headline(NAME, SECOND_TEXT, base + "/social/@kasou/2")])


def tip_lines(s, program, known, name):
    """The lines of text of the tip that comes up, inside its black frame."""
    tip = s.wait_for_new_window(program, known, TIP_LIMIT)
    time.sleep(0.3)  # the tip fades in
    image = s.image(name, tip)
    lines = image.bands([BLACK], (2, 2, image.width - 4, image.height - 4))
    print("the tip shows %d lines: %s (%s)" % (len(lines), lines, image.path))
    check(len(lines) == 2, "the tip does not show a date and a summary: %s (%s)"
          % (lines, image.path), s)
    return lines


def check_row_tip(s, program, bar, band):
    """Hovering the first post's row shows a tip of two lines, its date and its whole summary:
    wider than the row's cut text, drawn in the same font. Returns the summary's width."""
    known = set(s.top_level_windows(pid=program.pid))
    s.pointer_to(bar, band.left + (band.right - band.left) // 3, (band.top + band.bottom) // 2)
    lines = tip_lines(s, program, known, "row-tip")
    summary = lines[1].right - lines[1].left
    check(summary > 1.3 * (band.right - band.left),
          "the tip's summary (%d px) is no longer than the row's cut text (%d px)"
          % (summary, band.right - band.left), s)
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    return summary


def check_bar_tip(s, program, bar, x, y, summary):
    """Resting on the ticker's headline (which stands still under the pointer) shows the same
    tip as its row."""
    known = set(s.top_level_windows(pid=program.pid))
    s.pointer_to(bar, x + 3, y)
    lines = tip_lines(s, program, known, "bar-tip")
    check(abs((lines[1].right - lines[1].left) - summary) <= 2,
          "the bar's tip is not the row's: its second line spans %d px, not %d"
          % (lines[1].right - lines[1].left, summary), s)


def check_read_row(s, image, band):
    box = (band.left, band.top, band.right - band.left + 1, band.bottom - band.top + 1)
    check(image.count([READ_GREY], box) > 0 and image.count([BLACK], box) == 0,
          "the opened post's row is not grey (%s)" % image.path, s)


def check_window(s, served):
    base = s.base_url
    category = posts(base)
    rows = tree_rows([category, Category("空", [])])
    write_sources(s, [("", FEED), ("", EMPTY)])
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows), ScrollSpeed=TICK_MS,
                                  ScrollWidth=STEP_PX * 15))
    program = s.start_program("untitled", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get(FEED)
    s.wait_for_get(EMPTY)
    _, _, bands = s.wait_for_tree(bar, len(rows), name="untitled-tree")
    summary = check_row_tip(s, program, bar, bands[rows.index(category.headlines[0])])

    bar_px, text = check_scrolls(s, bar)
    # The read list names the post by its link: a Headline whose title is that line.
    first = category.headlines[0]
    keyed = Headline(NAME, first.url, first.url)
    opened = open_from_ticker(s, bar, {first.url: keyed}, bar_px, text)
    check(opened == keyed, "the ticker opened %s, not the first post" % (opened,), s)
    check_bar_tip(s, program, bar, text.left + HIT_OFFSET, bar_px // 2, summary)
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    image, _, bands = s.wait_for_tree(bar, len(rows), name="untitled-opened")
    check_read_row(s, image, bands[rows.index(first)])
    exit_by_menu(s, program, bar, "untitled-exit")

    # The post is edited; started again, the program shows it read all the same.
    write_feeds(served, base, first=FIRST_TEXT.replace("quiet", "sleepy"))
    program = s.start_program("untitled-again", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get(FEED, 2)
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    image, _, bands = s.wait_for_tree(bar, len(rows), name="untitled-restarted")
    check_read_row(s, image, bands[rows.index(first)])
    exit_by_menu(s, program, bar, "untitled-again-exit")


def check_list(s):
    feed, empty = s.base_url + FEED, s.base_url + EMPTY
    env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", "TMPDIR": s.tmpdir}
    done = subprocess.run([s.binary, "--list", feed, empty], env=env, cwd=s.home,
                          capture_output=True, timeout=LIST_LIMIT)
    out, err = done.stdout.decode("utf-8"), done.stderr.decode("utf-8")
    print("--list of a microblog's feed and an empty one: status %d\n%s--- stderr:\n%s"
          % (done.returncode, out, err))
    expected = ["%s\t%s\t%s" % (NAME, h.title, h.url) for h in posts(s.base_url).headlines]
    check(out.splitlines() == expected, "--list printed %r, not %r" % (out, expected), s)
    check(done.returncode == 0, "--list ended with status %d" % done.returncode, s)
    lines = err.splitlines()
    check("moriwa: %s: shown in part: 1 item without any text or link was left out" % feed
          in lines, "--list did not say what it left out: %r" % err, s)
    check("moriwa: %s: no headlines: the feed has no items" % empty in lines,
          "--list did not say the empty feed gives nothing: %r" % err, s)


def test(s):
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    write_feeds(served, s.base_url)
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), served])
    check_list(s)
    check_window(s, served)


if __name__ == "__main__":
    sys.exit(run(test))
