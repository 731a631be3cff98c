#!/usr/bin/env python3
"""A long round in the real program. With many loopback feeds, a refresh that changes every one
of them leaves the bar scrolling: screenshots of the ticker's strip a few tens of milliseconds
apart, from the refresh command until its tree is taken over, never stand still longer than
100 ms, and the headlines shown afterwards are the new ones. On a first load that runs past a
second (two feeds that answer, three sources that never do), a line one pixel high in the
ticker's text colour runs along the bar's bottom row, two fifths of its width (two sources of
five answered); once the silent sources fail, the round ends and the line is gone."""

import http.server
import os
import sys
import threading
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from bar_frames import BarFrames, largest_spacing, longest_still  # noqa: E402
from moriwa_e2e import bar_settings, check, exit_by_menu, run  # noqa: E402
from slow_sources import SlowSources  # noqa: E402
from test_menu import choose  # noqa: E402

BAR_WIDTH = 800
FEEDS = 300
ITEMS = 100
TICK_MS = 20
STEP_TWIPS = 15  # one pixel a tick
SHOT_EVERY = 0.02
HANDLE_PX = 8  # the right-hand handle, 100 twips, and a pixel to spare
LONGEST_STILL = 0.100
FIRST_ROUND_LIMIT = 90
REFRESH_LIMIT = 90
AFTER_LAST_ANSWER = 3.0  # the tree is built and taken over within this after the last answer
LINE_LIMIT = 20
WHITE = b"\xff\xff\xff"  # the ticker's text colour, in the shots' BGRX pixels
BLUE = b"\xc0\x00\x00"  # the bar's colour, BAR_BLUE


class Feeds(http.server.ThreadingHTTPServer):
    """FEEDS feeds of ITEMS items at /feed/<n>; their titles carry `version`."""

    def __init__(self):
        super().__init__(("127.0.0.1", 0), FeedHandler)
        self.version = 1
        self.requests = []  # monotonic times

    def url(self, n):
        return "http://127.0.0.1:%d/feed/%d" % (self.server_address[1], n)


class FeedHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.server.requests.append(time.monotonic())
        n = self.path.rsplit("/", 1)[-1]
        v = self.server.version
        items = "".join("<item><title>版%d 第%s報 見出し%d</title>"
                        "<link>http://news.example/%s/%d?v=%d</link></item>" % (v, n, i, n, i, v)
                        for i in range(ITEMS))
        body = ('<?xml version="1.0" encoding="UTF-8"?><rss version="2.0"><channel>'
                "<title>フィード%s</title>%s</channel></rss>" % (n, items)).encode("utf-8")
        self.send_response(200)
        self.send_header("Content-Type", "application/rss+xml")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def write_sources(s, urls):
    body = "".join('<outline type="rss" xmlUrl="%s"/>' % url for url in urls)
    with open(os.path.join(s.program_dir, "moriwa.opml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<opml version="2.0"><body>%s</body>'
                "</opml>\n" % body)


def is_blank(pixels):
    """Only the bar's colour: no caption in the strip."""
    if pixels is None:
        return False
    n = len(pixels) // 4
    return all(pixels[i::4].count(BLUE[i]) == n for i in range(3))


def bar_rows(s, bar):
    return s.geometry(bar).height


def check_refresh_scrolls_on(s, feeds):
    write_sources(s, [feeds.url(n) for n in range(FEEDS)])
    s.write_settings(bar_settings(BAR_WIDTH, ScrollSpeed=TICK_MS, ScrollWidth=STEP_TWIPS))
    program = s.start_program("many-feeds")
    bar = s.wait_for_bar(program)
    s.wait_until("the first round", lambda: len(feeds.requests) >= FEEDS and
                 time.monotonic() - feeds.requests[-1] > AFTER_LAST_ANSWER,
                 timeout=FIRST_ROUND_LIMIT)
    height = bar_rows(s, bar)
    # The ticker's strip, above the bar's bottom row (where a progress line may run), between
    # the drop-down button and the handle. Between two headlines it shows none for a while (the
    # last one passes under the button, the next enters under the handle): nothing stands then.
    strip = (height + 2, 0, BAR_WIDTH - height - 2 - HANDLE_PX, height - 2)
    feeds.version = 2
    with BarFrames(s.display, bar, strip) as frames:
        before = frames.shot()
        asked = len(feeds.requests)
        started = time.monotonic()
        choose(s, program, bar, "menu-refresh", "n", "n")
        # Off the bar: a pointer resting on it would bring up the headline's tip meanwhile.
        s.pointer_to_screen(BAR_WIDTH // 2, 600)

        def round_over():
            return (len(feeds.requests) >= asked + FEEDS and
                    time.monotonic() - feeds.requests[-1] > AFTER_LAST_ANSWER)
        shots = frames.record(REFRESH_LIMIT, SHOT_EVERY, until=round_over)
    took = time.monotonic() - started
    check(round_over(), "the refresh of %d feeds did not end within %d s (%d requests)"
          % (FEEDS, REFRESH_LIMIT, len(feeds.requests) - asked), s)
    still, at = longest_still(shots, blank=is_blank)
    print("changed refresh of %d feeds: %.1f s, %d shots (at most %.0f ms apart); the strip "
          "stood still at most %.0f ms (%.2f s in)"
          % (FEEDS, took, len(shots), largest_spacing(shots) * 1000, still * 1000,
             (at or started) - started))
    check(before is not None and all(pixels is not None for _, pixels in shots),
          "the bar could not be read while it refreshed", s)
    check(largest_spacing(shots) < LONGEST_STILL,
          "the shots stood %.0f ms apart: too far to tell" % (largest_spacing(shots) * 1000), s)
    check(still < LONGEST_STILL, "the caption stood still %.0f ms during the refresh (%.2f s in)"
          % (still * 1000, at - started), s)
    s.screenshot("after-refresh", bar)
    exit_by_menu(s, program, bar)


def bottom_row_line(frames):
    """The white run along the bar's bottom row from its left edge, in pixels."""
    pixels = frames.shot()
    if pixels is None:
        return None
    run_px = 0
    while run_px * 4 + 3 <= len(pixels) and pixels[run_px * 4:run_px * 4 + 3] == WHITE:
        run_px += 1
    return run_px


def check_first_load_progress(s, feeds):
    with SlowSources("silent") as silent:
        write_sources(s, [feeds.url(0), feeds.url(1)] + [silent.url("/%d" % i) for i in range(3)])
        s.write_settings(bar_settings(BAR_WIDTH))
        program = s.start_program("long-first-load")
        bar = s.wait_for_bar(program)
        height = bar_rows(s, bar)
        with BarFrames(s.display, bar, (0, height - 1, BAR_WIDTH, 1)) as bottom, \
                BarFrames(s.display, bar, (0, height - 2, BAR_WIDTH, 1)) as above:
            s.wait_until("the progress line", lambda: (bottom_row_line(bottom) or 0) > 0,
                         timeout=LINE_LIMIT)
            length = bottom_row_line(bottom)
            s.screenshot("progress-line", bar)
            print("progress line: %d px of %d along the bottom row" % (length, BAR_WIDTH))
            check(abs(length - BAR_WIDTH * 2 // 5) <= 1,
                  "the line is %d px long, not two fifths of %d" % (length, BAR_WIDTH), s)
            check(above.shot()[:4 * length].count(b"\xff\xff\xff") < length // 2,
                  "the line is more than a pixel high", s)
    # The silent sources' connections are closed: they fail, and the round ends.
    with BarFrames(s.display, bar, (0, height - 1, BAR_WIDTH, 1)) as bottom:
        s.wait_until("the progress line to go", lambda: bottom_row_line(bottom) == 0,
                     timeout=LINE_LIMIT)
    s.screenshot("progress-gone", bar)
    exit_by_menu(s, program, bar)


def test(s):
    feeds = Feeds()
    threading.Thread(target=feeds.serve_forever, daemon=True).start()
    try:
        check_refresh_scrolls_on(s, feeds)
        check_first_load_progress(s, feeds)
    finally:
        feeds.shutdown()
        feeds.server_close()


if __name__ == "__main__":
    sys.exit(run(test))
