#!/usr/bin/env python3
"""The first start of an installed program in the real binary: run from a folder it may not
write to (a read-only bind mount, as /usr/bin is to a user), with no configuration folder yet,
it shows its welcome before anything is fetched, and each way on leads where it says: the sources
tab with the address field focused, the OPML import, the portal (its button, and closing the
window). The user is greeted once; a copy that keeps its files beside it (the portable mode) is
never greeted. Last, a portal that does not load: a double-click on the bar opens the sources tab. With --docs FOLDER the welcome's screenshot is copied there (docs/welcome.png).

Needs root for the bind mount (as the docking and package tests do); without it the test says so
and passes on the portable check alone."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import WHITE, check, exit_by_menu, run  # noqa: E402
from test_sources_tab import OK, dialog_point  # noqa: E402

WELCOME = "Moriwa へようこそ"
MOUNT_LIMIT = 10
# Long enough for a fetch the program would have started to reach the server.
QUIET = 1.5
FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>{title}</title><link>{base}/</link>
<item><title>{title}の記事</title><link>{base}/{name}/1.html</link></item>
</channel></rss>
"""
OPML = """<?xml version="1.0" encoding="UTF-8"?>
<opml version="2.0"><head><title>export</title></head><body>
  <outline text="読み込んだフィード" type="rss" xmlUrl="{base}/imported.rss"/>
</body></opml>
"""


class Installed:
    """The program in a folder it cannot write to, and a configuration home of its own a run."""

    def __init__(self, s):
        self.s = s
        self.top = tempfile.mkdtemp(prefix="installed-", dir=s.tmpdir)
        self.binary = os.path.join(self.top, "moriwa")
        shutil.copy2(s.binary, self.binary)
        self.mounted = False
        self.programs = []

    def mount(self):
        for args in (["mount", "--bind", self.top, self.top],
                     ["mount", "-o", "remount,bind,ro", self.top]):
            done = subprocess.run(args, capture_output=True, timeout=MOUNT_LIMIT)
            if done.returncode != 0:
                print("no read-only folder (%s): %s" % (" ".join(args),
                                                        done.stderr.decode().strip()))
                self.unmount()
                return False
            self.mounted = True
        return True

    def unmount(self):
        for program in self.programs:  # a running program holds the mount
            program.end()
        if self.mounted and subprocess.run(["umount", self.top], timeout=MOUNT_LIMIT).returncode:
            subprocess.run(["umount", "-l", self.top], timeout=MOUNT_LIMIT)
        self.mounted = False

    def start(self, tag, config_home):
        program = self.s.start_program(tag, {"XDG_CONFIG_HOME": config_home}, binary=self.binary)
        self.programs.append(program)
        return program


def serve(s):
    """The sample portal, and beside it the feeds the runs add."""
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    shutil.copytree(s.portal_dir, served, dirs_exist_ok=True)
    for name, title in (("added", "追加したフィード"), ("imported", "読み込んだフィード")):
        with open(os.path.join(served, name + ".rss"), "w", encoding="utf-8") as f:
            f.write(FEED.format(title=title, name=name, base=s.base_url))
    path = os.path.join(s.home, "export.opml")
    with open(path, "w", encoding="utf-8") as f:
        f.write(OPML.format(base=s.base_url))
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), served])
    return path


def quiet(s, before, what):
    """Nothing more was asked of the server for a moment."""
    time.sleep(QUIET)
    check(len(s.server_requests()) == before, "the program fetched %s: %s"
          % (what, s.server_requests()[before:]), s)


def welcome(s, program, config, shot=None):
    before = len(s.server_requests())
    window = s.wait_for_window(WELCOME, pid=program.pid)
    s.wait_for_bar(program)
    quiet(s, before, "while its welcome was open")
    check(os.path.isdir(os.path.join(config, "moriwa")),
          "the welcome left no configuration folder to remember it by", s)
    return window, s.screenshot(shot or program.tag, window)


def settings_dialog(s, program):
    dialog = s.wait_for_window("設定", pid=program.pid)
    s.wait_until("the welcome to go", lambda: not s.top_level_windows(pid=program.pid,
                                                                       name=WELCOME))
    return dialog


def add_feed(s, installed, config):
    """Enter on the welcome: its default way. The address typed at once goes into the field."""
    portal_gets = s.count_gets("/")
    program = installed.start("welcome-add", config)
    window, shot = welcome(s, program, config, "welcome")
    s.key(window, "Return")
    dialog = settings_dialog(s, program)
    s.screenshot("welcome-add-dialog", dialog)
    before = len(s.server_requests())
    # Typed into the dialog as it comes: what has the focus in it takes the text.
    s.xtool("xdotool", "windowfocus", "--sync", str(dialog))
    s.xtool("xdotool", "type", "--delay", "10", s.base_url + "/added.rss")
    s.key(dialog, "Return")  # adds the address, after a look at it
    s.wait_for_get("/added.rss")
    time.sleep(0.5)  # the row added
    s.screenshot("welcome-added", dialog)
    s.click(dialog, *dialog_point(s, dialog, OK))
    s.wait_until("the dialog to close", lambda: not s.is_viewable(dialog))
    s.wait_for_get("/added.rss", count=2)
    check(s.count_gets("/") == portal_gets, "the portal was fetched beside the feed added", s)
    print("requests of the first run: %s" % s.server_requests()[before:])
    bar = s.wait_for_bar(program)
    exit_by_menu(s, program, bar, "welcome-add-exit")
    sources = os.path.join(config, "moriwa", "moriwa.opml")
    check(os.path.exists(sources), "no sources file in the configuration folder", s)

    # The same user again: no welcome, the feed at once.
    program = installed.start("welcome-again", config)
    s.wait_for_bar(program)
    s.wait_for_get("/added.rss", count=3)
    time.sleep(QUIET)
    check(not s.top_level_windows(pid=program.pid, name=WELCOME),
          "the welcome came again for the same user", s)
    program.end()
    return shot


def import_opml(s, installed, config, path):
    portal_gets = s.count_gets("/")
    program = installed.start("welcome-import", config)
    window, _ = welcome(s, program, config)
    s.key(window, "Tab", "space")
    chooser = s.wait_for_window("OPMLファイルの読み込み", pid=program.pid)
    s.xtool("xdotool", "windowfocus", "--sync", str(chooser))
    s.xtool("xdotool", "type", "--delay", "10", path)
    s.key(chooser, "Return")
    box = s.wait_for_message_box(program)
    s.screenshot("welcome-import-report", box)
    s.key(box, "Escape")
    dialog = settings_dialog(s, program)
    s.wait_until("the report to close", lambda: not s.is_viewable(box))
    check(s.count_gets("/imported.rss") == 0, "the import fetched before the dialog's OK", s)
    s.screenshot("welcome-import-dialog", dialog)
    s.click(dialog, *dialog_point(s, dialog, OK))
    s.wait_until("the dialog to close", lambda: not s.is_viewable(dialog))
    s.wait_for_get("/imported.rss")
    check(s.count_gets("/") == portal_gets, "the portal was fetched beside the feeds imported", s)
    program.end()


def show_portal(s, installed, config, keys, tag):
    program = installed.start(tag, config)
    window, _ = welcome(s, program, config)
    gets = s.count_gets("/")
    s.key(window, *keys)
    s.wait_for_get("/", count=gets + 1)
    s.wait_until("the welcome to go", lambda: not s.top_level_windows(pid=program.pid,
                                                                       name=WELCOME))
    s.screenshot(tag + "-bar", s.wait_for_bar(program))
    program.end()


def portable(s):
    gets = s.count_gets("/")
    program = s.start_program("portable")
    s.wait_for_bar(program)
    s.wait_for_get("/", count=gets + 1)
    time.sleep(QUIET)
    check(not s.top_level_windows(pid=program.pid, name=WELCOME),
          "a copy beside its own files showed the welcome", s)
    program.end()


def portal_not_loaded(s):
    """Without a sources file, a portal page that does not load (an empty one here) leaves the
    failed load's box and "エラー" as ever; a double-click on the bar then opens the tab where feeds are added."""
    empty = tempfile.mkdtemp(prefix="empty-portal-", dir=s.tmpdir)
    open(os.path.join(empty, "index.html"), "w").close()
    s.serve_with([sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1", str(s.port),
                  "--directory", empty])
    program = s.start_program("portal-not-loaded")
    box = s.wait_for_message_box(program)
    s.key(box, "Return")
    bar = s.wait_for_bar(program)
    s.wait_until("the box to close", lambda: not s.is_viewable(box))
    g = s.geometry(bar)
    caption = s.wait_until("エラー on the bar", lambda: s.image("portal-not-loaded", bar).extent(
        [WHITE], (g.height, 0, g.width - 2 * g.height, g.height)))
    at = ((caption.left + caption.right) // 2, (caption.top + caption.bottom) // 2)
    known = set(s.top_level_windows(pid=program.pid))
    s.pointer_to(bar, *at)  # resting on the bar: its tip says why, and where feeds are added
    tip = s.wait_for_new_window(program, known)
    s.screenshot("portal-not-loaded-tip")
    print("the bar's tip: %s" % (s.geometry(tip),))
    s.double_click(bar, *at)
    dialog = s.wait_for_window("設定", pid=program.pid)
    s.screenshot("portal-not-loaded-dialog", dialog)
    program.end()


def test(s, docs=None):
    path = serve(s)
    portable(s)
    installed = Installed(s)
    if not installed.mount():
        print("SKIP: the installed program's first start needs root for a read-only bind mount")
        return
    try:
        homes = [os.path.join(s.tmpdir, "config-%d" % n) for n in range(4)]
        shot = add_feed(s, installed, homes[0])
        import_opml(s, installed, homes[1], path)
        show_portal(s, installed, homes[2], ["Tab", "Tab", "space"], "welcome-portal")
        show_portal(s, installed, homes[3], ["Escape"], "welcome-closed")
    finally:
        installed.unmount()
    portal_not_loaded(s)
    if docs:
        shutil.copy(shot, os.path.join(docs, "welcome.png"))


if __name__ == "__main__":
    docs = None
    if "--docs" in sys.argv:
        at = sys.argv.index("--docs")
        docs = os.path.abspath(sys.argv[at + 1])
        del sys.argv[at:at + 2]
    sys.exit(run(lambda s: test(s, docs)))
