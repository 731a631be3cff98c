#!/usr/bin/env python3
"""The settings dialog's sources tab in the real program: opened on a list of ten sources it
shows them at a size larger than its design, grows to the whole screen with its list, and keeps
the size it was given for the next start. With --docs FOLDER the two screenshots are copied there
(docs/sources-tab.png, docs/sources-tab-maximised.png)."""

import os
import shutil
import sys
import tempfile
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import TWIPS_PER_PIXEL, bar_settings, check, exit_by_menu, run  # noqa: E402
from test_dialogs import open_window  # noqa: E402
from test_feeds import write_sources  # noqa: E402

BAR_WIDTH = 800
DESIGN = (5085 // TWIPS_PER_PIXEL, 4605 // TWIPS_PER_PIXEL)
SCREEN = (1920, 1080)
# The program lays out and draws a size a moment after the window system gave it.
SETTLE = 1.0
SOURCES = [("東都新聞ニュース", "/tokyo.rss"), ("Kasou Line", "/line.rss"),
           ("", "/unnamed.rss"), ("海外ニュース", "/world.rss"), ("経済", "/economy.rss"),
           ("Science Weekly", "/science.rss"), ("スポーツ", "/sports.rss"),
           ("Local Events", "/events.rss"), ("天気", "/weather.rss"), ("Tech", "/tech.rss")]
FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>%s</title>
<item><title>A story of %s</title><link>/news/%s.html</link></item>
</channel></rss>
"""


def button_from_corner(left):
    """The centre of a button under the tabs, left in twips at the design size, as its distance
    from the dialog's bottom-right corner, which the buttons keep."""
    return ((5085 - left - 1095 // 2) // TWIPS_PER_PIXEL, (4605 - 4080 - 375 // 2) // TWIPS_PER_PIXEL)


# Centres of the sources tab's controls, in pixels: (from the left or None, from the right or
# None, from the top or None, from the bottom or None). The fields and buttons under the list keep
# their distance from the bottom, those right of it from the right; the list's first row stands
# under its header.
ADDRESS_FIELD = (90, None, None, 133)
NAME_FIELD = (90, None, None, 107)
RENAME = (None, 78, None, 107)
ADD_ACCOUNT = (None, 88, None, 81)
IMPORT = (73, None, None, 81)
FIRST_ROW = (76, None, 95, None)
OK = (None,) + button_from_corner(1520)[:1] + (None,) + button_from_corner(1520)[1:]
CANCEL = (None,) + button_from_corner(2700)[:1] + (None,) + button_from_corner(2700)[1:]


def dialog_point(s, dialog, place):
    """The point in the dialog of a place as above, at the dialog's size now."""
    left, right, top, bottom = place
    g = s.geometry(dialog)
    return (left if left is not None else g.width - right,
            top if top is not None else g.height - bottom)


def serve_feeds(s):
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    for name, path in SOURCES:
        stem = path.strip("/").split(".")[0]
        with open(os.path.join(served, path.strip("/")), "w", encoding="utf-8") as f:
            f.write(FEED % (name or "Unnamed feed", stem, stem))
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), served])


def open_sources_tab(s, program, bar, shot):
    dialog = open_window(s, program, bar, shot, "c", "設定")
    s.key(dialog, "Right", "Right")  # the tab strip has the focus: on to ソース
    return dialog


def test(s, docs=None):
    serve_feeds(s)
    write_sources(s, SOURCES)
    s.write_settings(bar_settings(BAR_WIDTH))
    program = s.start_program("sources-tab")
    bar = s.wait_for_bar(program)
    dialog = open_sources_tab(s, program, bar, "menu-config")
    s.wait_until("the dialog to take the room for its sources",
                 lambda: s.geometry(dialog).width > DESIGN[0] and
                 s.geometry(dialog).height > DESIGN[1])
    time.sleep(SETTLE)
    shots = [s.screenshot("sources-tab", dialog)]
    # As a window manager maximises: to the screen's corner, then its size.
    s.xtool("xdotool", "windowmove", str(dialog), "0", "0")
    s.xtool("xdotool", "windowsize", str(dialog), str(SCREEN[0]), str(SCREEN[1]))
    s.wait_until("the dialog to fill the screen",
                 lambda: (s.geometry(dialog).width, s.geometry(dialog).height) == SCREEN)
    time.sleep(SETTLE)
    shots.append(s.screenshot("sources-tab-maximised", dialog))
    given = (SCREEN[0] - 400, SCREEN[1] - 300)
    s.xtool("xdotool", "windowsize", str(dialog), str(given[0]), str(given[1]))
    s.wait_until("the dialog to take the size given",
                 lambda: (s.geometry(dialog).width, s.geometry(dialog).height) == given)
    time.sleep(SETTLE)
    s.click(dialog, *dialog_point(s, dialog, CANCEL))
    s.wait_until("the dialog to close", lambda: not s.is_viewable(dialog))
    kept = os.path.join(s.program_dir, "moriwa-dialog.ini")
    check(os.path.exists(kept), "the dialog's size was not kept", s)
    exit_by_menu(s, program, bar, "sources-tab-exit")

    program = s.start_program("sources-tab-again")
    bar = s.wait_for_bar(program)
    dialog = open_sources_tab(s, program, bar, "menu-config-again")
    s.wait_until("the dialog to open at the size given",
                 lambda: (s.geometry(dialog).width, s.geometry(dialog).height) == given)
    exit_by_menu(s, program, bar, "sources-tab-again-exit")
    if docs:
        for shot in shots:
            shutil.copy(shot, os.path.join(docs, os.path.basename(shot)))


if __name__ == "__main__":
    docs = None
    if "--docs" in sys.argv:
        at = sys.argv.index("--docs")
        docs = os.path.abspath(sys.argv[at + 1])
        del sys.argv[at:at + 2]
    sys.exit(run(lambda s: test(s, docs)))
