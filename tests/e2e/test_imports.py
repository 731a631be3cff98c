#!/usr/bin/env python3
"""An OPML file exported by another reader, imported through the settings dialog's 読み込み..
and Qt's own file chooser: folders two levels deep, outlines with only a site's address (one
site that declares a feed, one that declares a feed already in the file, a page that declares
none, a site that cannot be reached) and one with an empty feed address. The report names how
many sources were added and how many through a site, and lists each outline not added with its
reason; once confirmed, the sources file keeps the folders and the site's address, and the bar
fetches every feed added and lists it, the feed without a name of its own under its folder's."""

import os
import subprocess
import sys
import tempfile

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import bar_settings, check, exit_by_menu, run  # noqa: E402
from test_dialogs import open_window  # noqa: E402
from test_sources_tab import IMPORT, OK, dialog_point  # noqa: E402

BAR_WIDTH = 800
CLIPBOARD_LIMIT = 10

FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>{title}</title><link>{base}/</link>
<item><title>{title}の記事</title><link>{base}/{name}/1.html</link></item>
</channel></rss>
"""
SITE_PAGE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>{title}</title>
<link rel="alternate" type="application/rss+xml" title="RSS" href="{feed}">
</head><body><p>ようこそ</p></body></html>
"""
PLAIN_PAGE = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>ただのページ</title></head>
<body><p>フィードはありません。</p></body></html>
"""
OPML = """<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>Another reader</title></head><body>
<outline text="ニュース" title="ニュース">
  <outline text="国内">
    <outline text="国内ニュース" type="rss" xmlUrl="{base}/feeds/domestic.rss"
             htmlUrl="{base}/"/>
  </outline>
  <outline type="rss" xmlUrl="{base}/feeds/world.rss"/>
</outline>
<outline text="ブログ">
  <outline text="架空ブログ" htmlUrl="{base}/blog/"/>
  <outline text="重複サイト" htmlUrl="{base}/again/"/>
  <outline text="ただのページ" htmlUrl="{base}/plain.html"/>
  <outline text="止まったサイト" htmlUrl="{down}/"/>
  <outline text="空の登録" xmlUrl=""/>
</outline>
</body></opml>
"""


def write_fixtures(folder, base, down):
    files = {"feeds/domestic.rss": FEED.format(title="国内", name="domestic", base=base),
             "feeds/world.rss": FEED.format(title="World", name="world", base=base),
             "blog/feed.rss": FEED.format(title="架空ブログの更新", name="blog", base=base),
             "blog/index.html": SITE_PAGE.format(title="架空ブログ", feed="feed.rss"),
             "again/index.html": SITE_PAGE.format(title="重複", feed="../feeds/domestic.rss"),
             "plain.html": PLAIN_PAGE,
             "reader.opml": OPML.format(base=base, down=down)}
    for name, text in files.items():
        path = os.path.join(folder, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def clipboard(s):
    """The text of the X clipboard, read by a Tk client as any other program would."""
    script = ("import tkinter; r = tkinter.Tk(); r.withdraw(); "
              "print(r.clipboard_get(type='UTF8_STRING'), end='')")
    done = subprocess.run([sys.executable, "-c", script], capture_output=True,
                          env={"DISPLAY": s.display, "PATH": "/usr/bin:/bin", "HOME": s.home},
                          timeout=CLIPBOARD_LIMIT)
    if done.returncode != 0:
        print("the clipboard could not be read: %s" % done.stderr.decode("utf-8", "replace"))
    return done.stdout.decode("utf-8")


def import_file(s, program, dialog, path):
    """読み込み.. on the sources tab; the path typed into the chooser's name field."""
    os.makedirs(os.path.join(s.home, "フィード"), exist_ok=True)  # a folder row in the chooser
    s.key(dialog, "Right", "Right")  # the tab strip has the focus first: to the third tab
    s.screenshot("import-sources-tab", dialog)
    s.click(dialog, *dialog_point(s, dialog, IMPORT))
    chooser = s.wait_for_window("OPMLファイルの読み込み", pid=program.pid)
    s.screenshot("import-chooser", chooser)
    s.xtool("xdotool", "windowfocus", "--sync", str(chooser))
    s.xtool("xdotool", "type", "--delay", "10", path)
    s.key(chooser, "Return")
    return s.wait_for_message_box(program)


def check_report(s, box, base, down):
    """The counts are on the screenshot; the list of what was not added is read from the box's
    details, copied as a user would copy them."""
    s.screenshot("import-report", box)
    closed = s.geometry(box).height
    s.key(box, "Tab", "space")  # 詳細を表示...
    s.wait_until("the report's details", lambda: s.geometry(box).height > closed + 40)
    s.screenshot("import-report-details", box)
    opened = s.geometry(box)
    s.click(box, opened.width // 2, (closed + opened.height) // 2)
    s.key(box, "ctrl+a", "ctrl+c")
    text = s.wait_until("the report's details on the clipboard", lambda: clipboard(s))
    print("the import's report:\n%s" % text)
    expected = ["ブログ / 空の登録: アドレスがありません",
                "ブログ / 重複サイト %s/feeds/domestic.rss: すでにあります" % base,
                "ブログ / ただのページ %s/plain.html: フィードではありません" % base,
                "ブログ / 止まったサイト %s/: 接続できません" % down]
    for line in expected:
        check(line in text.splitlines(), "the report has no line %r:\n%s" % (line, text), s)
    s.key(box, "Escape")
    s.wait_until("the report to close", lambda: not s.is_viewable(box))


def check_sources_file(s, base):
    path = os.path.join(s.program_dir, "moriwa.opml")
    s.wait_until("the sources file", lambda: os.path.exists(path))
    with open(path, encoding="utf-8") as f:
        written = f.read()
    print("the sources file:\n%s" % written)
    for part in ['<outline text="ニュース" title="ニュース">', '<outline text="国内" title="国内">',
                 'xmlUrl="%s/feeds/domestic.rss" htmlUrl="%s/"' % (base, base),
                 'xmlUrl="%s/feeds/world.rss"' % base, '<outline text="ブログ" title="ブログ">',
                 'xmlUrl="%s/blog/feed.rss" htmlUrl="%s/blog/"' % (base, base)]:
        check(part in written, "the sources file has no %r" % part, s)
    check(written.count("xmlUrl=") == 3, "the sources file lists other feeds than the three", s)


def test(s):
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    down = "http://127.0.0.1:%d" % (s.port + 1)  # nothing listens there
    write_fixtures(served, s.base_url, down)
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), served])
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=8))
    program = s.start_program("imports")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    dialog = open_window(s, program, bar, "import-menu", "c", "設定")
    box = import_file(s, program, dialog, os.path.join(served, "reader.opml"))
    check_report(s, box, s.base_url, down)
    s.screenshot("import-listed", dialog)
    s.click(dialog, *dialog_point(s, dialog, OK))
    s.wait_until("the dialog to close", lambda: not s.is_viewable(dialog))
    check_sources_file(s, s.base_url)
    for feed in ("/feeds/domestic.rss", "/feeds/world.rss", "/blog/feed.rss"):
        s.wait_for_get(feed)
    # The root, three categories (the unnamed feed under its folder's name) of a headline each.
    image, _, _ = s.wait_for_tree(bar, 7, name="import-tree")
    print("the list shows the three feeds (%s)" % image.path)
    exit_by_menu(s, program, bar, "import-exit")


if __name__ == "__main__":
    sys.exit(run(test))
