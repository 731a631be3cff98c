#!/usr/bin/env python3
"""The time of a refresh of a Tiny Tiny RSS account of 50 feeds (200 articles each), measured
as `moriwa --list` against a real Tiny Tiny RSS on PostgreSQL on loopback (tests/e2e/
ttrss_server.py), its password in gnome-keyring in a private D-Bus session. The peer in the same
run: the same API calls (login, getFeeds, getHeadlines for each feed) made one after another by
a plain Python client, which is the server's own share of the time.

    bench/bench_account_refresh.py BINARY [WEB_PORT] [REPEATS]

Prints the set-up time, then one line per repeat for both. Everything it starts is stopped."""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))

from ttrss_server import Api, TinyTinyRss  # noqa: E402

FEEDS = 50
ARTICLES = 200
PASSWORD = "benchpassword"
LIMIT = 120


def fill(server):
    server.sql("INSERT INTO ttrss_feeds (owner_uid, title, feed_url, site_url) "
               "SELECT 1, 'Feed ' || g, 'http://127.0.0.1:1/f' || g, '' "
               "FROM generate_series(1, %d) g" % FEEDS)
    server.sql("INSERT INTO ttrss_entries (title, guid, link, updated, content, content_hash, "
               "date_entered, date_updated) "
               "SELECT 'Headline ' || f || '-' || a, 'g' || f || '-' || a, "
               "'http://127.0.0.1:1/' || f || '/' || a, now() - a * interval '1 minute', '', '', "
               "now() - a * interval '1 minute', now() "
               "FROM generate_series(1, %d) f, generate_series(1, %d) a" % (FEEDS, ARTICLES))
    server.sql("INSERT INTO ttrss_user_entries (ref_id, uuid, feed_id, owner_uid, tag_cache, "
               "label_cache, unread) SELECT id, '', split_part(substr(guid, 2), '-', 1)::int, "
               "1, '', '', (id % 3 <> 0) FROM ttrss_entries")


def keyring(home):
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "XDG_RUNTIME_DIR": home}
    bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                           env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    address = bus.stdout.readline().decode().strip()
    env["DBUS_SESSION_BUS_ADDRESS"] = address
    daemon = subprocess.Popen(["gnome-keyring-daemon", "--foreground", "--unlock",
                               "--components=secrets"], env=env, stdin=subprocess.PIPE,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    daemon.stdin.write(b"keyring")
    daemon.stdin.close()
    time.sleep(1)
    return env, [daemon, bus]


def peer(server):
    start = time.monotonic()
    api = Api(server.url + "/api/").login("admin", PASSWORD)
    feeds = api.call("getFeeds", cat_id=-3)
    count = 0
    for feed in feeds:
        count += len(api.call("getHeadlines", feed_id=feed["id"], limit=200,
                              view_mode="all_articles"))
    return time.monotonic() - start, count


def main():
    binary = os.path.abspath(sys.argv[1])
    web_port = int(sys.argv[2]) if len(sys.argv) > 2 else 23942
    repeats = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    work = tempfile.mkdtemp(prefix="moriwa-bench-")
    processes = []
    try:
        started = time.monotonic()
        with TinyTinyRss(web_port, web_port + 1, work) as server:
            server.set_password(PASSWORD)
            fill(server)
            print("set-up: %.2f s (%s)" % (time.monotonic() - started,
                                           ", ".join("%s %.2f s" % t for t in server.timings)))
            program = os.path.join(work, "program")
            os.mkdir(program)
            shutil.copy2(binary, program)
            env, processes = keyring(work)
            env["LANG"] = "C.UTF-8"
            moriwa = os.path.join(program, os.path.basename(binary))
            subprocess.run([moriwa, "--add-account", server.url, "admin"], env=env, check=True,
                           input=(PASSWORD + "\n").encode(), capture_output=True, timeout=LIMIT)
            for i in range(repeats):
                start = time.monotonic()
                done = subprocess.run([moriwa, "--list"], env=env, capture_output=True,
                                      timeout=LIMIT)
                took = time.monotonic() - start
                lines = sum(1 for line in done.stdout.decode().splitlines()
                            if line.startswith("Feed "))
                print("repeat %d: moriwa --list %.3f s, %d account headlines, status %d"
                      % (i + 1, took, lines, done.returncode))
                took, count = peer(server)
                print("repeat %d: peer (Python, same calls) %.3f s, %d headlines"
                      % (i + 1, took, count))
    finally:
        for process in processes:
            process.terminate()
            process.wait(5)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
