#!/usr/bin/env python3
"""Renaming a source keeps what was read: a headline opened under the old name is still grey
after the source is renamed in the settings dialog's sources tab and the feed is fetched again,
and its read list now stands under the new name, the old one gone."""

import os
import sys
import tempfile

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (READ_GREY, Headline, bar_settings, check, exit_by_menu,  # noqa: E402
                        run)
from test_dialogs import open_window  # noqa: E402
from test_feeds import write_sources  # noqa: E402
from test_sources_tab import FIRST_ROW, NAME_FIELD, OK, RENAME, dialog_point  # noqa: E402
from test_ticker import TICK_MS, STEP_PX, check_scrolls, open_from_ticker  # noqa: E402

BAR_WIDTH = 800
OLD_NAME = "旧名"
NEW_NAME = "Renamed"
FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>Kasou Line</title>
<item><title>First story: the line opens a new station on its northern branch</title><link>/news/1.html</link></item>
<item><title>Second story</title><link>/news/2.html</link></item>
</channel></rss>
"""


def rename_in_dialog(s, program, bar):
    dialog = open_window(s, program, bar, "menu-config", "c", "設定")
    s.key(dialog, "Right", "Right")  # the tab strip has the focus: on to ソース
    s.screenshot("sources-tab", dialog)
    s.click(dialog, *dialog_point(s, dialog, FIRST_ROW))
    s.click(dialog, *dialog_point(s, dialog, NAME_FIELD))
    s.key(dialog, "ctrl+a", *NEW_NAME)
    s.click(dialog, *dialog_point(s, dialog, RENAME))
    s.screenshot("sources-renamed", dialog)
    s.click(dialog, *dialog_point(s, dialog, OK))
    s.wait_until("the dialog to close", lambda: not s.is_viewable(dialog))


def test(s):
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    with open(os.path.join(served, "line.rss"), "w", encoding="utf-8") as f:
        f.write(FEED)
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), served])
    first = Headline(OLD_NAME, "First story: the line opens a new station on its northern branch",
                     s.base_url + "/news/1.html")
    write_sources(s, [(OLD_NAME, "/line.rss")])
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=4, ScrollSpeed=TICK_MS,
                                  ScrollWidth=STEP_PX * 15))
    program = s.start_program("rename", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_tree(bar, 4, name="before-tree")
    # The ticker stands still under the pointer: it goes out of the way first.
    s.pointer_to_screen(s.geometry(bar).width + 200, 600)
    bar_px, text = check_scrolls(s, bar)
    open_from_ticker(s, bar, {first.url: first}, bar_px, text)

    rename_in_dialog(s, program, bar)
    s.wait_for_get("/line.rss", 2)
    new_list = s.read_list_path(NEW_NAME)
    s.wait_until("the read list under the new name", lambda: os.path.exists(new_list))
    text = s.read_list_text(NEW_NAME)
    check(text == "【既読 %s】\r\n%s\r\n" % (NEW_NAME, first.title),
          "the new read list holds %r" % text, s)
    check(not os.path.exists(s.read_list_path(OLD_NAME)), "the old read list is still there", s)

    def grey_after_rename():
        image, box, bands = s.wait_for_tree(bar, 4, name="after-tree")
        return image.count((READ_GREY,), box) > 0 and image
    image = s.wait_until("a grey headline in the renamed category", grey_after_rename)
    print("after the rename the read headline is still grey (%s)" % image.path)
    exit_by_menu(s, program, bar, "rename-exit")


if __name__ == "__main__":
    sys.exit(run(test))
