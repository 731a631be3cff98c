#!/usr/bin/env python3
"""`moriwa --add-account`, `--remove-account`, `--list` and `--paths` over accounts files as a
user may have them, against a real Tiny Tiny RSS on PostgreSQL (ttrss_server.py) with a real
keyring daemon:

- over plain http the password is said on stderr, in one line, to travel unencrypted, and the
  account is added;
- the server typed another way (its API's path, the host in capitals, the scheme's own port) is
  the same account: refused, the file unchanged, and `--list` lists each headline once;
  `--remove-account` takes the address typed either way;
- an entry of a type this version does not know stays in the file, in its place, through an
  addition and a removal;
- a file cut short (no "]}") is neither rewritten nor dropped: `--add-account` and
  `--remove-account` refuse with status 1, naming the file and the copy kept beside it, and the
  password never reaches the server; `--list` names the file and the reason and exits 1, the
  sources still listed;
- on a read-only folder (as root, a read-only tmpfs) `--add-account` names the file and sends
  nothing to the server;
- `--paths` names every file found in the program's folder afterwards."""

import json
import os
import shutil
import subprocess
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import check, run  # noqa: E402
from test_accounts import ACCOUNTS, PASSWORD, Keyring, command  # noqa: E402
from test_feeds import RSS, RSS_NAME, write_sources  # noqa: E402
from ttrss_server import TinyTinyRss  # noqa: E402

NEWER = {"type": "greader", "server": "https://reader.example.invalid", "user": "someone",
         "token": "kept"}
CUT_SHORT = '{"accounts": [{"type": "ttrss", "server": "https://a.example.invalid", "user": "u"}'
MOUNT_LIMIT = 10


def accounts_path(s):
    return os.path.join(s.program_dir, ACCOUNTS)


def read_accounts(s):
    with open(accounts_path(s), encoding="utf-8") as f:
        return json.load(f)["accounts"]


def write_accounts(s, text):
    with open(accounts_path(s), "w", encoding="utf-8") as f:
        f.write(text)


def logins(server):
    """How many API calls the server has answered: a password sent shows as one more."""
    return server.api_calls()


def other_way(url):
    """The server's address as another user might type it: the scheme in capitals, the API's
    path after it."""
    return url.replace("http://", "HTTP://", 1) + "/api/"


def check_adding(s, server, keyring):
    write_accounts(s, json.dumps({"accounts": [NEWER]}))
    status, out, err = command(s, ["--add-account", server.url, "admin"], keyring.env(),
                               (PASSWORD + "\n").encode())
    check(status == 0 and "logged in, 2 feeds" in out, "--add-account failed", s)
    check(err == "moriwa: %s: over http the password travels unencrypted\n" % server.url,
          "over http, stderr says %r" % err, s)
    entries = read_accounts(s)
    check(entries == [NEWER, {"type": "ttrss", "server": server.url, "user": "admin"}],
          "after the addition the accounts file holds %r" % entries, s)

    before, calls = open(accounts_path(s), "rb").read(), logins(server)
    typed = other_way(server.url)
    status, out, err = command(s, ["--add-account", typed, "admin"], keyring.env(),
                               (PASSWORD + "\n").encode())
    check(status == 1 and "is an account already (admin@%s)" % server.url in err,
          "the same server typed as %s: status %d, %r" % (typed, status, err), s)
    check(open(accounts_path(s), "rb").read() == before and logins(server) == calls,
          "the refused addition changed the file or reached the server", s)

    # The entry this version cannot fetch is named as not listed.
    status, out, err = command(s, ["--list"], keyring.env())
    lines = out.splitlines()
    check(status == 1 and len(lines) == len(set(lines)) == 4 + 5,
          "--list of the account: status %d, %d lines, %d different"
          % (status, len(lines), len(set(lines))), s)
    check(err == "moriwa: %s: not used, kept in the file: 1 entry of a type this version does "
          "not know\n" % accounts_path(s), "--list says %r" % err, s)


def check_cut_short(s, server, keyring):
    write_accounts(s, CUT_SHORT)
    calls = logins(server)
    unread = accounts_path(s) + ".unread"
    for args, stdin in ((["--add-account", server.url, "admin"], (PASSWORD + "\n").encode()),
                        (["--remove-account", "a.example.invalid", "u"], b"")):
        status, out, err = command(s, args, keyring.env(), stdin)
        check(status == 1 and out == "" and accounts_path(s) + ": not readable JSON" in err and
              "kept as %s" % unread in err,
              "%s over a file cut short: status %d, %r" % (args[0], status, err), s)
        with open(accounts_path(s), encoding="utf-8") as f:
            check(f.read() == CUT_SHORT, "%s rewrote the file cut short" % args[0], s)
        with open(unread, encoding="utf-8") as f:
            check(f.read() == CUT_SHORT, "the copy kept aside is not the file", s)
    check(logins(server) == calls, "the password went to the server over a file cut short", s)

    status, out, err = command(s, ["--list"], keyring.env())
    check(status == 1 and "moriwa: %s: not readable JSON" % accounts_path(s) in err,
          "--list over a file cut short: status %d, %r" % (status, err), s)
    check([line.split("\t")[0] for line in out.splitlines()] == [RSS_NAME] * 4,
          "--list over a file cut short does not list the sources: %r" % out, s)


def check_removing(s, server, keyring):
    write_accounts(s, json.dumps({"accounts": [NEWER, {"type": "ttrss", "server": server.url,
                                                       "user": "admin"}]}))
    typed = other_way(server.url)
    status, out, err = command(s, ["--remove-account", typed, "admin"], keyring.env())
    check(status == 0 and "removed" in out, "--remove-account %s: %r" % (typed, err), s)
    entries = read_accounts(s)
    check(entries == [NEWER], "after the removal the accounts file holds %r" % entries, s)


def check_read_only(s, server, keyring):
    """The user's configuration folder on a read-only file system, the program's own folder too
    (so that the program keeps its files in the former)."""
    top = os.path.join(s.tmpdir, "read-only")
    os.makedirs(top)
    # Room for the program (a sanitized build is near 100 MiB) and its folders; a tmpfs takes
    # memory only for what it holds.
    size_mib = os.path.getsize(s.binary) // (1024 * 1024) + 16
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%dm,mode=0755" % size_mib,
                              "tmpfs", top], capture_output=True, timeout=MOUNT_LIMIT)
    if mounted.returncode != 0:
        print("read-only folder not checked: cannot mount a tmpfs (%s)"
              % mounted.stderr.decode().strip())
        return
    try:
        os.makedirs(os.path.join(top, "config", "moriwa"))
        os.makedirs(os.path.join(top, "bin"))
        binary = os.path.join(top, "bin", "moriwa")
        shutil.copy2(s.binary, binary)
        subprocess.run(["mount", "-o", "remount,ro", top], check=True, timeout=MOUNT_LIMIT)
        calls = logins(server)
        env = {**keyring.env(), "XDG_CONFIG_HOME": os.path.join(top, "config")}
        full = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", **env}
        done = subprocess.run([binary, "--add-account", server.url, "admin"], env=full,
                              input=(PASSWORD + "\n").encode(), capture_output=True,
                              timeout=60)
        err = done.stderr.decode()
        print("--add-account on a read-only folder: status %d, %r" % (done.returncode, err))
        path = os.path.join(top, "config", "moriwa", ACCOUNTS)
        check(done.returncode == 1 and "%s cannot be written" % path in err,
              "on a read-only folder: status %d, %r" % (done.returncode, err), s)
        time.sleep(0.5)
        check(logins(server) == calls, "the password went to the server before the write", s)
    finally:
        if subprocess.run(["umount", top], timeout=MOUNT_LIMIT).returncode != 0:
            subprocess.run(["umount", "-l", top], timeout=MOUNT_LIMIT)


def check_paths(s, keyring):
    status, out, err = command(s, ["--paths"], keyring.env())
    named = [line.split(": ", 1)[1] for line in out.splitlines()]
    found = [os.path.join(s.program_dir, name) for name in sorted(os.listdir(s.program_dir))
             if os.path.join(s.program_dir, name) != s.binary]
    missing = [path for path in found if path not in named and not
               (path.endswith(".dat") and os.path.join(s.program_dir, "<category>.dat") in named)]
    print("--paths: %r; files in the folder: %r" % (named, found))
    check(status == 0 and len(found) >= 3 and not missing,
          "--paths does not name %s" % missing, s)


def test(s):
    s.command_output = []
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "feed_server.py"),
                  str(s.port), s.portal_dir])
    write_sources(s, [(RSS_NAME, RSS)])
    with TinyTinyRss(s.port + 1, s.port + 2, s.out) as server, Keyring(s) as keyring:
        server.set_password(PASSWORD)
        base = s.base_url
        kasou = server.add_feed("Kasou News", base + "/feeds/kasou.xml")
        tech = server.add_feed("Tech", base + "/feeds/tech.xml")
        for feed, titles in ((kasou, ["朝市に冬野菜", "駅前の時計台", "図書館の夜間開館"]),
                             (tech, ["Comet spotted", "Battery lasts"])):
            for age, title in enumerate(titles):
                server.add_article(feed, title, "%s/fc/account/%d-%d" % (base, feed, age),
                                   age_minutes=age)
        check_adding(s, server, keyring)
        check_cut_short(s, server, keyring)
        check_removing(s, server, keyring)
        check_read_only(s, server, keyring)
        check_paths(s, keyring)


if __name__ == "__main__":
    sys.exit(run(test))
