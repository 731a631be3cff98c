#!/usr/bin/env python3
"""`moriwa --list` in the real program, with DISPLAY and QT_QPA_PLATFORM unset: one line per
headline (category, title, URL, tab-separated, UTF-8) in tree order for the URLs given, or for
the sources file, titles as the bar shows them (the portal's HTML text decoded); status 1 with
"moriwa: URL: reason" for a source that fails, 2 for bad usage; no file is written beside the
program, and no lock is taken (a running bar does not stop it)."""

import os
import subprocess
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import check, run  # noqa: E402

LIST_LIMIT = 30
RSS = "/feeds/kasou-news.rss"
ATOM = "/feeds/fictional-tech.atom"


def list_headlines(s, *args):
    env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", "TMPDIR": s.tmpdir}
    done = subprocess.run([s.binary, "--list", *args], env=env, cwd=s.home,
                          capture_output=True, timeout=LIST_LIMIT)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def test(s):
    before = s.folder_listing()
    base = s.base_url
    status, out, err = list_headlines(s, base + RSS, base + ATOM)
    lines = out.splitlines()
    print("--list of two feeds: status %d, %d lines, first %r" % (status, len(lines), lines[:1]))
    check(status == 0 and err == "", "status %d, stderr %r" % (status, err), s)
    check(len(lines) == 7 and all(line.count("\t") == 2 for line in lines),
          "not seven lines of three fields: %r" % out, s)
    check(lines[0] == "架空通信 地域ニュース\t架空市の朝市、今年は冬野菜が豊作\t%s"
          "/fc/domestic/20261220-01.html?from=feed&item=1" % base, "first line %r" % lines[0], s)
    check(lines[2].split("\t")[1] == "市立図書館、 夜間の 開館時間を延長へ",
          "line breaks inside a title were not folded: %r" % lines[2], s)
    check(lines[4].startswith("Fictional Tech Weekly\t"), "the Atom feed is not fifth: %r"
          % lines[4], s)

    missing = base + "/feeds/missing.rss"
    status, out, err = list_headlines(s, missing, base + ATOM)
    print("--list with a missing feed: status %d, stderr %r" % (status, err))
    check(status == 1 and len(out.splitlines()) == 3, "status %d, out %r" % (status, out), s)
    check(err.startswith("moriwa: %s: " % missing) and "404" in err and err.count("\n") == 1,
          "stderr %r" % err, s)

    # With no URL: the sources file; the portal page named in it gives its own categories.
    with open(os.path.join(s.program_dir, "moriwa.opml"), "w", encoding="utf-8") as f:
        f.write('<opml version="1.0"><body><outline text="x">'
                '<outline text="地域" xmlUrl="%s%s"/></outline>'
                '<outline xmlUrl="%s/"/></body></opml>' % (base, RSS, base))
    before = s.folder_listing()
    status, out, err = list_headlines(s)
    categories = []
    for line in out.splitlines():
        name = line.split("\t")[0]
        if name not in categories:
            categories.append(name)
    print("--list of the sources file: categories %s" % categories)
    check(status == 0 and categories[0] == "地域" and len(categories) > 2,
          "status %d, categories %s, stderr %r" % (status, categories, err), s)
    # The portal's titles are HTML text: listed as the bar shows them, decoded.
    titles = [line.split("\t")[1] for line in out.splitlines()]
    check("日米&欧州の中央銀行、そろって金利据え置き" in titles and "&amp;" not in out,
          "the portal's titles are not listed decoded: %r" % out, s)

    status, out, err = list_headlines(s, "--bogus")
    check(status == 2 and "bogus" in err, "bad usage gave status %d, %r" % (status, err), s)
    after = s.folder_listing()
    check(after == before, "--list changed the program's folder: %s -> %s" % (before, after), s)

    bar = s.start_program("bar")
    s.wait_for_bar(bar)
    status, out, err = list_headlines(s, base + ATOM)
    check(status == 0 and len(out.splitlines()) == 3,
          "--list beside a running bar: status %d, %r" % (status, err), s)
    bar.end()


if __name__ == "__main__":
    sys.exit(run(test))
