#!/usr/bin/env python3
"""The settings dialog's rules tab in the real program: opened through the bar's menu on two
fetched sources, a rule added with the keyboard shows in the list with the count of headlines it
finds, and OK writes it to the rules file beside the sources file. With --docs FOLDER the
screenshot is copied there (docs/rules-tab.png)."""

import json
import os
import shutil
import sys
import tempfile
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import bar_settings, check, exit_by_menu, run  # noqa: E402
from test_dialogs import open_window  # noqa: E402
from test_feeds import write_sources  # noqa: E402

BAR_WIDTH = 800
# The program lays out and draws a moment after it is given a size or a list.
SETTLE = 1.0
SOURCES = [("国内", "/home.rss"), ("海外", "/world.rss")]
ITEMS = {"home": ["東京で地震", "Kasou Line の新車両", "天気は晴れ"],
         "world": ["KASOU の決算", "海外の地震"]}
FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>%s</title>
%s</channel></rss>
"""
ITEM = "<item><title>%s</title><link>/news/%s/%d.html</link></item>\n"
RULES_FILE = "moriwa-rules.json"


def serve_feeds(s):
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    for name, path in SOURCES:
        stem = path.strip("/").split(".")[0]
        items = "".join(ITEM % (title, stem, i) for i, title in enumerate(ITEMS[stem]))
        with open(os.path.join(served, path.strip("/")), "w", encoding="utf-8") as f:
            f.write(FEED % (name, items))
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), served])


def fetched(s, path):
    with open(s.server_log, encoding="utf-8", errors="replace") as f:
        return any("GET %s " % path in line for line in f)


def rules_in_file(s):
    try:
        with open(os.path.join(s.program_dir, RULES_FILE), encoding="utf-8") as f:
            return json.load(f).get("rules", [])
    except (OSError, ValueError):
        return []


def test(s, docs=None):
    serve_feeds(s)
    write_sources(s, SOURCES)
    s.write_settings(bar_settings(BAR_WIDTH))
    program = s.start_program("rules-tab")
    bar = s.wait_for_bar(program)
    s.wait_until("both feeds to be fetched", lambda: all(fetched(s, p) for _, p in SOURCES))
    time.sleep(SETTLE)  # the round is merged into the tree
    dialog = open_window(s, program, bar, "menu-config", "c", "設定")
    # The tab strip has the focus: on past ソース and その他 to ルール, the last tab; Tab reaches
    # the list, then 追加.., which opens the rule's dialog.
    s.key(dialog, "Right", "Right", "Right", "Right", "Tab", "Tab", "space")
    rule = s.wait_for_window("ルール", pid=program.pid, exclude=(dialog,))
    # Typed in lower case: the rule finds "Kasou" and "KASOU" alike.
    s.key(rule, "k", "a", "s", "o", "u")
    time.sleep(SETTLE)
    s.screenshot("rule-dialog", rule)
    s.key(rule, "Return")
    s.wait_until("the rule's dialog to close", lambda: not s.is_viewable(rule))
    time.sleep(SETTLE)
    shot = s.screenshot("rules-tab", dialog)
    check(rules_in_file(s) == [], "the rule was written before OK", s)
    s.key(dialog, "Return")  # OK, the default button
    s.wait_until("the rule in %s" % RULES_FILE,
                 lambda: [r.get("words") for r in rules_in_file(s)] == ["kasou"])
    written = rules_in_file(s)[0]
    check(written.get("action") == "highlight", "the rule written is %r" % written, s)
    check(not s.is_viewable(dialog), "OK left the dialog open", s)
    check(program.alive(), "the program ended after OK", s)
    exit_by_menu(s, program, bar, "rules-tab-exit")
    if docs:
        shutil.copy(shot, os.path.join(docs, "rules-tab.png"))


if __name__ == "__main__":
    docs = None
    if "--docs" in sys.argv:
        at = sys.argv.index("--docs")
        docs = os.path.abspath(sys.argv[at + 1])
        del sys.argv[at:at + 2]
    sys.exit(run(lambda s: test(s, docs)))
