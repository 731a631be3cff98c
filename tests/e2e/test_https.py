#!/usr/bin/env python3
"""HTTPS against a loopback TLS server whose certificate comes from a test authority made for
the run: trusted through SSL_CERT_FILE (or SSL_CERT_DIR) the feed loads and its headlines show
in the list and in `moriwa --list`; with the authority not trusted, or with a certificate that
has expired, the source fails with a reason that says so and nothing of it is shown, while a
plain feed beside it still is."""

import os
import shutil
import subprocess
import sys
import tempfile

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import test_authority  # noqa: E402
from moriwa_e2e import bar_settings, check, exit_by_menu, run  # noqa: E402

BAR_WIDTH = 800
LIST_LIMIT = 30
FEED = """<?xml version="1.0" encoding="UTF-8"?>
<rss version="2.0"><channel><title>{title}</title>
<item><title>{title}: first</title><link>/{name}/1.html</link></item>
<item><title>{title}: second</title><link>/{name}/2.html</link></item>
</channel></rss>
"""
NOT_TRUSTED = "the server's certificate is not trusted"
EXPIRED = "the server's certificate has expired"


def write_feeds(folder):
    for name, title in (("secure", "Secure News"), ("plain", "Plain News")):
        with open(os.path.join(folder, name + ".rss"), "w", encoding="utf-8") as f:
            f.write(FEED.format(name=name, title=title))


def write_sources(s, sources):
    body = "".join('<outline text="%s" xmlUrl="%s"/>' % pair for pair in sources)
    with open(os.path.join(s.program_dir, "moriwa.opml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0"?><opml version="2.0"><body>%s</body></opml>' % body)


def list_headlines(s, url, trust):
    env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", "TMPDIR": s.tmpdir,
           **trust}
    done = subprocess.run([s.binary, "--list", url], env=env, cwd=s.home,
                          capture_output=True, timeout=LIST_LIMIT)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def check_listed(s, url, trust, what):
    status, out, err = list_headlines(s, url, trust)
    print("--list %s (%s): status %d, %d lines, stderr %r" % (url, what, status,
                                                             len(out.splitlines()), err))
    check(status == 0 and err == "" and out.splitlines() == [
        "Secure News\tSecure News: first\t%s/secure/1.html" % url.rsplit("/", 1)[0],
        "Secure News\tSecure News: second\t%s/secure/2.html" % url.rsplit("/", 1)[0]],
        "with the authority trusted by %s: status %d, out %r, err %r" % (what, status, out, err),
        s)


def check_refused(s, url, trust, reason, what):
    status, out, err = list_headlines(s, url, trust)
    print("--list %s (%s): status %d, stderr %r" % (url, what, status, err))
    check(status == 1 and out == "" and err.startswith("moriwa: %s: %s" % (url, reason)),
          "%s: status %d, out %r, err %r" % (what, status, out, err), s)


def check_window(s, tag, sources, trust, rows):
    write_sources(s, sources)
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=rows))
    program = s.start_program(tag, extra_env=trust)
    bar = s.wait_for_bar(program)
    image, _, _ = s.wait_for_tree(bar, rows, name=tag + "-tree")
    print("%s: the list shows %d rows (%s)" % (tag, rows, image.path))
    exit_by_menu(s, program, bar, tag + "-exit")


def serve(s, served, certificate, key):
    s.serve_with([sys.executable, "-u", os.path.join(os.path.dirname(__file__), "tls_server.py"),
                  str(s.port), served, certificate, key])


def test(s):
    served = tempfile.mkdtemp(prefix="served-", dir=s.tmpdir)
    write_feeds(served)
    made = test_authority.make(tempfile.mkdtemp(prefix="authority-", dir=s.tmpdir))
    folder = tempfile.mkdtemp(prefix="authorities-", dir=s.tmpdir)
    shutil.copy(made["ca.pem"], os.path.join(folder, "moriwa-test.pem"))
    by_file = {"SSL_CERT_FILE": made["ca.pem"]}
    secure = "https://127.0.0.1:%d/secure.rss" % s.port
    plain = "http://127.0.0.1:%d/plain.rss" % s.port
    # The secure feed fails; the plain one beside it shows: the root, the failed category, and
    # the plain category with its two headlines.
    beside_plain = [("安全", secure), ("平文", plain)]

    serve(s, served, made["server.pem"], made["server.key"])
    check_listed(s, secure, by_file, "SSL_CERT_FILE")
    check_listed(s, secure, {"SSL_CERT_DIR": "/nonexistent:" + folder}, "SSL_CERT_DIR")
    check_refused(s, secure, {}, NOT_TRUSTED, "no authority trusted")
    check_window(s, "trusted", [("安全", secure)], by_file, rows=4)
    check_window(s, "untrusted", beside_plain, {}, rows=5)

    serve(s, served, made["expired.pem"], made["server.key"])
    check_refused(s, secure, by_file, EXPIRED, "an expired certificate")
    check_window(s, "expired", beside_plain, by_file, rows=5)


if __name__ == "__main__":
    sys.exit(run(test))
