#!/usr/bin/env python3
"""A Tiny Tiny RSS account in the real program, against a real Tiny Tiny RSS on PostgreSQL set
up for the run (ttrss_server.py), with its password in a real keyring daemon (gnome-keyring in
a private D-Bus session):

- `moriwa --add-account SERVER USER` takes the password from standard input, tries the login
  and keeps it in the keyring; `moriwa --list` lists the account's headlines;
- the account's feeds show in the tree after the sources file's, an article read on the server
  greyed;
- with the account and no sources file, the account alone is fetched, by --list and the bar (no
  portal page);
- opening a headline marks it read on the server (checked through the API), one without a link
  too; an article marked read through the API shows greyed after a refresh, and shows unread
  again once it is marked unread there, though a headline of its feed was opened meanwhile;
- with the server stopped, an opened headline's mark is kept in its file; it reaches the server
  with the next call that works once the server is back, with no refresh; and it is kept across
  a restart of the program and reaches the server once it is back; a run killed while a mark
  is on its way loses nothing;
- アカウント追加.. on the settings dialog's sources tab adds an account that is fetched at once;
  without a secret store it says that the password is asked for once a run;
- without a secret store the sources come at once (a headline on the bar within 2 s) and the
  account waits in the category "パスワードが必要です", whose double-click asks for the password
  in a dialog that holds nothing up; given, the account's headlines join the tree, and the
  password is kept in memory for the run;
- the password is in no file of the program's folder or the home folder, nor in any output."""

import json
import os
import subprocess
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (BLACK, READ_GREY, WHITE, Category, Headline,  # noqa: E402
                        _end_process, bar_height, bar_settings, check, exit_by_menu, run,
                        tree_rows)
from test_dialogs import open_window  # noqa: E402
from test_feeds import RSS, RSS_NAME, feeds, write_sources  # noqa: E402
from test_menu import choose  # noqa: E402
from test_sources_tab import ADD_ACCOUNT, OK, dialog_point  # noqa: E402
from ttrss_server import TinyTinyRss  # noqa: E402

BAR_WIDTH = 800
PASSWORD = "Kq7moriwaE2E"
KEYRING_PASSWORD = "keyring"
COMMAND_LIMIT = 60
MARK_LIMIT = 15
PENDING = "moriwa-account-marks.json"
ACCOUNTS = "moriwa-accounts.json"
SOURCES = "moriwa.opml"
LINKLESS = "Notice without a link"
PASSWORD_CATEGORY = "パスワードが必要です"
PASSWORD_TITLE = "パスワード"
# The first headline is on the bar this soon after the start, whatever the account waits for.
HEADLINE_LIMIT = 2
# A headline has come in once it shows this far in from the bar's right end.
ENTERED_BAND = 200
# Time the account dialog's secret store takes to answer, at most.
STORE_ANSWER = 1




class Keyring:
    """A D-Bus session bus of its own with gnome-keyring's secret service, its keyring in the
    session's home; both ended on leaving."""

    def __init__(self, s):
        self.s = s
        self.processes = []
        self.address = None

    def __enter__(self):
        env = {"PATH": "/usr/bin:/bin", "HOME": self.s.home, "XDG_RUNTIME_DIR": self.s.runtime_dir,
               "LANG": "C.UTF-8"}
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL)
        self.processes.append(bus)
        self.address = bus.stdout.readline().decode().strip()
        check(self.address.startswith("unix:"), "no D-Bus address: %r" % self.address, self.s)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        keyring = subprocess.Popen(
            ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
            env=env, stdin=subprocess.PIPE, stdout=open(os.path.join(self.s.out, "keyring.log"),
                                                        "wb"), stderr=subprocess.STDOUT)
        self.processes.append(keyring)
        keyring.stdin.write(KEYRING_PASSWORD.encode())
        keyring.stdin.close()
        self.s.wait_until("the keyring to own its bus name", self._serves)
        return self

    def _serves(self):
        done = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.freedesktop.secrets"],
            env={"DBUS_SESSION_BUS_ADDRESS": self.address, "PATH": "/usr/bin:/bin"},
            capture_output=True, timeout=10)
        return b"boolean true" in done.stdout

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            _end_process(process)

    def env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.address}


def command(s, args, env=None, stdin=b""):
    """Runs the program's copy with a command line, as from a terminal with no display."""
    full = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", "TMPDIR": s.tmpdir,
            "XDG_RUNTIME_DIR": s.runtime_dir, **(env or {})}
    done = subprocess.run([s.binary, *args], env=full, cwd=s.home, input=stdin,
                          capture_output=True, timeout=COMMAND_LIMIT)
    out, err = done.stdout.decode("utf-8"), done.stderr.decode("utf-8")
    s.command_output.append(out + err)
    print("moriwa %s: status %d, out %r, err %r" % (" ".join(args), done.returncode, out, err))
    return done.returncode, out, err


def make_account(s, server):
    base = s.base_url
    kasou = server.add_feed("Kasou News", base + "/feeds/kasou.xml")
    tech = server.add_feed("Tech", base + "/feeds/tech.xml")
    articles = {}
    for feed, name, items in ((kasou, "Kasou News", [("朝市に冬野菜", True), ("駅前の時計台", False),
                                                    ("図書館の夜間開館", True)]),
                              (tech, "Tech", [("Comet spotted", True), ("Battery lasts", True),
                                              (LINKLESS, True)])):
        for age, (title, unread) in enumerate(items):
            url = "%s/fc/account/%d-%d" % (base, feed, age)
            link = "" if title == LINKLESS else url
            article = server.add_article(feed, title, link, unread=unread, age_minutes=age,
                                         guid=url)
            articles[title] = (Headline(name, title, link), article)
    return articles


def account_rows(articles):
    return tree_rows([Category(name, [h for h, _ in articles.values() if h.category == name])
                      for name in ("Kasou News", "Tech")])


def expected_rows(s, articles):
    return tree_rows(feeds(s.base_url)[:1]) + account_rows(articles)[1:]


def band_of(rows, bands, headline):
    return bands[rows.index(headline)]


def is_grey(image, band):
    box = (band.left, band.top, band.right - band.left + 1, band.bottom - band.top + 1)
    return image.count([READ_GREY], box) > 0 and image.count([BLACK], box) == 0


def open_row(s, bar, rows, bands, headline, opened):
    band = band_of(rows, bands, headline)
    s.double_click(bar, (band.left + band.right) // 2, (band.top + band.bottom) // 2)
    if not headline.url:
        return  # the server names no site: nothing opens, the headline is marked read
    calls = s.wait_for_opened(opened)
    check(calls[-1] == [headline.url], "the URL opener got %s, not %s" % (calls[-1], headline.url),
          s)


def wait_read_on_server(s, api, article, what):
    s.wait_until(what, lambda: not api.unread(article), timeout=MARK_LIMIT)


def pending_text(s):
    path = os.path.join(s.program_dir, PENDING)
    if not os.path.exists(path):
        return None
    with open(path, encoding="utf-8") as f:
        return f.read()


def start_bar(s, tag, rows, env):
    program = s.start_program(tag, extra_env={**s.browser_env(), **env})
    bar = s.wait_for_bar(program)
    image, _, bands = s.wait_for_tree(bar, len(rows), name=tag + "-tree", timeout=40)
    return program, bar, image, bands


def check_with_keyring(s, server, keyring, articles, rows):
    status, out, err = command(s, ["--add-account", server.url, "admin"], keyring.env(),
                               (PASSWORD + "\n").encode())
    check(status == 0 and "2 feeds" in out and
          err == "moriwa: %s: over http the password travels unencrypted\n" % server.url,
          "--add-account failed", s)
    status, out, err = command(s, ["--list"], keyring.env())
    listed = out.splitlines()
    check("Kasou News\t朝市に冬野菜\t%s" % articles["朝市に冬野菜"][0].url in listed and
          "Tech\t%s\t" % LINKLESS in listed and len(listed) == 4 + 6,
          "--list does not list the account's headlines: %r" % out, s)
    check_accounts_alone(s, keyring, articles)

    api = server.api()
    program, bar, image, bands = start_bar(s, "account", rows, keyring.env())
    check(is_grey(image, band_of(rows, bands, articles["駅前の時計台"][0])),
          "the article read on the server is not grey (%s)" % image.path, s)
    check(not is_grey(image, band_of(rows, bands, articles["朝市に冬野菜"][0])),
          "an unread article is grey (%s)" % image.path, s)

    headline, article = articles["朝市に冬野菜"]
    open_row(s, bar, rows, bands, headline, 1)
    wait_read_on_server(s, api, article, "the opened headline to be read on the server")
    headline, article = articles[LINKLESS]
    open_row(s, bar, rows, bands, headline, 1)
    wait_read_on_server(s, api, article, "the headline without a link to be read on the server")
    check(len(s.opened()) == 1, "the headline without a link opened %s" % s.opened()[1:], s)

    # Read elsewhere, then a refresh: greyed here too.
    headline, article = articles["Comet spotted"]
    api.set_unread(article, False)
    refresh_until(s, program, bar, rows, headline, True, "the article read through the API")

    # A headline of its feed opened here, then the article marked unread on the server: the
    # server's unread shows, whatever the feed's read list holds.
    open_row(s, bar, rows, bands, articles["Battery lasts"][0], 2)
    wait_read_on_server(s, api, articles["Battery lasts"][1], "the opened headline to be read")
    api.set_unread(article, True)
    refresh_until(s, program, bar, rows, headline, False, "the article marked unread on the server")

    # The server goes away: the mark of an opened headline waits in its file, and goes with the
    # first call that works once the server is back, though nothing is refreshed.
    server.stop_web()
    headline, article = articles["図書館の夜間開館"]
    open_row(s, bar, rows, bands, headline, 3)
    time.sleep(1)
    kept = pending_text(s)
    check(kept is not None and '"%d"' % article in kept,
          "the undelivered mark is not kept: %r" % kept, s)
    server.start_web()
    open_row(s, bar, rows, bands, articles["駅前の時計台"][0], 4)
    wait_read_on_server(s, api, article, "the kept mark to go with the next call that works")
    s.wait_until("the file of kept marks to go", lambda: pending_text(s) is None)

    # Again, and the program ends before the server is back: the mark waits across a restart.
    headline, article = articles["Battery lasts"]
    api.set_unread(article, True)
    server.stop_web()
    open_row(s, bar, rows, bands, headline, 5)
    time.sleep(1)
    kept = pending_text(s)
    check(kept is not None and '"%d"' % article in kept,
          "the undelivered mark is not kept: %r" % kept, s)
    exit_by_menu(s, program, bar)
    check(pending_text(s) == kept, "the kept mark changed at exit: %r" % pending_text(s), s)
    status, _, err = command(s, ["--list"], keyring.env())
    check(status == 1 and err.startswith("moriwa: %s: " % server.url) and
          err.rstrip().endswith("; 1 read mark waits to be sent to the server"),
          "--list does not tell the mark that waits: %r" % err, s)
    server.start_web()
    check(api.unread(article), "the mark reached the server while it was stopped", s)
    program, bar, image, bands = start_bar(s, "account-again", rows, keyring.env())
    wait_read_on_server(s, api, article, "the kept mark to reach the server after a restart")
    s.wait_until("the file of kept marks to go", lambda: pending_text(s) is None)

    # Killed (kill -9) while a mark is on its way: it is on the server, or whole in its file
    # and delivered by the next run.
    headline, article = articles["図書館の夜間開館"]
    api.set_unread(article, True)
    open_row(s, bar, rows, bands, headline, 6)
    program.process.kill()
    program.process.wait(timeout=10)
    kept = pending_text(s)
    check(not api.unread(article) or (kept is not None and '"%d"' % article in kept),
          "the mark on its way was lost: the file holds %r" % kept, s)
    if kept is not None:
        json.loads(kept)
    program, bar, image, bands = start_bar(s, "account-killed", rows, keyring.env())
    wait_read_on_server(s, api, article, "the mark of the killed run to reach the server")
    s.wait_until("the file of kept marks to go", lambda: pending_text(s) is None)
    exit_by_menu(s, program, bar, "account-killed-exit")


def refresh_until(s, program, bar, rows, headline, grey, what):
    choose(s, program, bar, "menu-refresh", "n", "n")
    s.pointer_to_screen(BAR_WIDTH + 200, 600)

    def shown():
        shot, _, now = s.wait_for_tree(bar, len(rows), name="account-refreshed")
        return is_grey(shot, band_of(rows, now, headline)) == grey
    s.wait_until("%s to be %s" % (what, "grey" if grey else "unread"), shown, timeout=30)


def check_accounts_alone(s, keyring, articles):
    """With the account and no sources file, the account alone is fetched: no portal page."""
    sources = os.path.join(s.program_dir, SOURCES)
    os.rename(sources, sources + ".aside")
    gets = s.count_gets("/")
    status, out, err = command(s, ["--list"], keyring.env())
    check(status == 0 and len(out.splitlines()) == len(articles) and
          all(line.startswith(("Kasou News\t", "Tech\t")) for line in out.splitlines()),
          "--list with the account alone: status %d, %r, %r" % (status, out, err), s)
    rows = account_rows(articles)
    program, bar, _, _ = start_bar(s, "accounts-alone", rows, keyring.env())
    exit_by_menu(s, program, bar, "accounts-alone-exit")
    check(s.count_gets("/") == gets, "the portal page was fetched with the account alone", s)
    os.rename(sources + ".aside", sources)


def type_text(s, window, text):
    s.xtool("xdotool", "windowfocus", "--sync", str(window))
    s.xtool("xdotool", "type", "--delay", "20", text)


def open_account_dialog(s, program, bar, server, name):
    """The settings dialog, and アカウント追加.. on its ソース tab with the account typed in;
    returns both windows and the text pixels of the filled form."""
    dialog = open_window(s, program, bar, "menu-config", "c", "設定")
    s.key(dialog, "Right", "Right")  # the tab strip has the focus: on to ソース
    s.click(dialog, *dialog_point(s, dialog, ADD_ACCOUNT))
    form = s.wait_for_window("アカウント追加", pid=program.pid)
    type_text(s, form, server.url)
    s.key(form, "Tab")
    type_text(s, form, "admin")
    s.key(form, "Tab")
    type_text(s, form, PASSWORD)
    time.sleep(STORE_ANSWER)
    return dialog, form, s.image(name, form).count([BLACK])


def check_dialog(s, server, keyring, rows):
    """アカウント追加.. on the settings dialog's sources tab: the account, typed there, comes into
    force with the dialog's 設定 and is fetched; the accounts file holds no password."""
    status, _, _ = command(s, ["--remove-account", server.url, "admin"], keyring.env())
    check(status == 0 and not os.path.exists(os.path.join(s.program_dir, ACCOUNTS)),
          "the last account's removal left the accounts file", s)
    program = s.start_program("dialog", extra_env={**s.browser_env(), **keyring.env()})
    bar = s.wait_for_bar(program)
    s.wait_for_tree(bar, len(tree_rows(feeds(s.base_url)[:1])), name="dialog-before")
    dialog, form, typed = open_account_dialog(s, program, bar, server, "account-dialog")
    s.key(form, "Return")
    s.wait_until("the account dialog to close",
                 lambda: form not in s.top_level_windows(pid=program.pid))
    s.screenshot("sources-tab-with-account", dialog)
    s.click(dialog, *dialog_point(s, dialog, OK))
    s.wait_for_tree(bar, len(rows), name="dialog-after", timeout=40)
    with open(os.path.join(s.program_dir, ACCOUNTS), encoding="utf-8") as f:
        text = f.read()
    check(server.url in text and '"admin"' in text and PASSWORD not in text,
          "the accounts file reads %r" % text, s)
    exit_by_menu(s, program, bar, "dialog-exit")
    return typed


def headline_entered(image):
    """Whether the bar shows a headline come in from its right end: white text where the centred
    start-up caption never reaches."""
    bar_px = bar_height(image, BAR_WIDTH)
    if not bar_px:
        return False
    right = BAR_WIDTH - 2 * bar_px
    return image.count([WHITE], (right - ENTERED_BAND, 0, ENTERED_BAND, bar_px)) > 0


def ticker_columns(image):
    bar_px = bar_height(image, BAR_WIDTH)
    return image.extent([WHITE], (bar_px, 0, BAR_WIDTH - 3 * bar_px, bar_px)) if bar_px else None


def dialogs(s, program):
    return [w for w in s.top_level_windows(pid=program.pid) if s.is_dialog(w)]


def check_without_store(s, server, keyring, rows, typed_with_store):
    """No D-Bus session: nothing asks before the first headline. The sources come at once, the
    account waits in the category パスワードが必要です; a double-click there opens a dialog that
    holds nothing up (the bar scrolls on); cancelled, the account waits on; the password given, the account's headlines join the
    tree, and the password is kept in memory for the run."""
    status, _, _ = command(s, ["--remove-account", server.url, "admin"], keyring.env())
    check(status == 0, "--remove-account failed", s)
    status, out, err = command(s, ["--add-account", server.url, "admin"], {},
                               (PASSWORD + "\n").encode())
    check(status == 0 and "not kept" in err, "--add-account without a store: %r" % err, s)
    started = time.monotonic()
    program = s.start_program("asked", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_until("a headline on the bar", lambda: headline_entered(s.image("asked-bar", bar)),
                 timeout=HEADLINE_LIMIT)
    took = time.monotonic() - started
    print("the first headline on the bar %.2f s after the start" % took)
    check(took <= HEADLINE_LIMIT, "the first headline took %.2f s" % took, s)
    check(not dialogs(s, program), "a dialog before the first headline: %s" %
          s.describe_windows(program), s)
    waiting = tree_rows(feeds(s.base_url)[:1]) + [PASSWORD_CATEGORY]
    image, _, bands = s.wait_for_tree(bar, len(waiting), name="asked-waiting", timeout=40)
    band = bands[-1]
    centre = ((band.left + band.right) // 2, (band.top + band.bottom) // 2)
    # Cancelled, the account waits on as it did: the category asks again.
    s.double_click(bar, *centre)
    dialog = s.wait_for_window(PASSWORD_TITLE, pid=program.pid)
    s.key(dialog, "Escape")
    s.wait_until("the password dialog to close",
                 lambda: dialog not in s.top_level_windows(pid=program.pid))
    s.double_click(bar, *centre)
    dialog = s.wait_for_window(PASSWORD_TITLE, pid=program.pid)
    s.screenshot("password-dialog", dialog)
    before = ticker_columns(s.image("asked-scrolling-1", bar))
    time.sleep(1)
    after = ticker_columns(s.image("asked-scrolling-2", bar))
    check(before != after, "the bar stood still while the password was asked for", s)
    type_text(s, dialog, PASSWORD)
    s.key(dialog, "Return")
    s.wait_until("the password dialog to close",
                 lambda: dialog not in s.top_level_windows(pid=program.pid))
    s.wait_for_tree(bar, len(rows), name="asked-tree", timeout=40)
    calls = server.api_calls()
    choose(s, program, bar, "menu-refresh", "n", "n")
    # The list of feeds and the headlines of each.
    s.wait_until("the refresh to reach the server", lambda: server.api_calls() >= calls + 3)
    time.sleep(1)
    check(not dialogs(s, program), "the password was asked for again within the run", s)
    s.wait_for_tree(bar, len(rows), name="asked-refreshed", timeout=40)
    # アカウント追加.. says that the password is not kept: more text than with the keyring, in a
    # form of the same size.
    dialog, form, typed = open_account_dialog(s, program, bar, server,
                                              "account-dialog-without-store")
    check(typed > typed_with_store, "the account dialog says nothing of the missing store "
          "(%d text pixels, %d with the keyring)" % (typed, typed_with_store), s)
    s.key(form, "Escape")
    s.wait_until("the account dialog to close",
                 lambda: form not in s.top_level_windows(pid=program.pid))
    s.key(dialog, "Escape")
    exit_by_menu(s, program, bar, "asked-exit")


def check_password_in_no_file(s):
    found = []
    for top in (s.program_dir, s.home):
        for folder, _, files in os.walk(top):
            for name in files:
                path = os.path.join(folder, name)
                with open(path, "rb") as f:
                    if PASSWORD.encode() in f.read():
                        found.append(path)
    check(not found, "the password is written in %s" % found, s)
    outputs = s.outputs() + "".join(s.command_output)
    check(PASSWORD not in outputs, "the password shows in the program's output", s)


def test(s):
    s.command_output = []
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), s.portal_dir])
    write_sources(s, [(RSS_NAME, RSS)])
    started = time.monotonic()
    with TinyTinyRss(s.port + 1, s.port + 2, s.out) as server, Keyring(s) as keyring:
        print("Tiny Tiny RSS and the keyring ready in %.1f s: %s" % (
            time.monotonic() - started, ", ".join("%s %.2f s" % t for t in server.timings)))
        server.set_password(PASSWORD)
        articles = make_account(s, server)
        rows = expected_rows(s, articles)
        s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows)))
        check_with_keyring(s, server, keyring, articles, rows)
        typed = check_dialog(s, server, keyring, rows)
        check_without_store(s, server, keyring, rows, typed)
    check_password_in_no_file(s)


if __name__ == "__main__":
    sys.exit(run(test))
