#!/usr/bin/env python3
"""The real program on a full disk: its folder is a tiny file system with no room left. Opening
a headline cannot rewrite the category's read list: a message box says so, the file keeps its
old content, and the headline stays grey through the next fetch. Once there is room again,
opening a headline of another category writes that list and the kept mark as well. With the disk
full again, exit cannot rewrite the settings file: the file keeps its content, exit says that the
settings could not be saved, then ends with status 0. No temporary file is left behind.

Mounting a file system needs root; run as another user, the test is skipped."""

import errno
import os
import shutil
import subprocess
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (BLACK, READ_GREY, TWIPS_PER_PIXEL, Headline,  # noqa: E402
                        bar_settings, check, popup_menu, run, tree_rows)

# CTest counts this exit status as a skipped test (SKIP_RETURN_CODE).
SKIPPED = 77
BAR_WIDTH = 800
SLOW_TICKER = {"ScrollSpeed": 1000, "ScrollWidth": TWIPS_PER_PIXEL}
# Room on the file system beyond the program and its two files, before the filler takes it.
SPARE_BYTES = 256 * 1024
EXIT_LIMIT = 10


def skip(reason):
    print("SKIP: %s" % reason)
    sys.exit(SKIPPED)


def mount_tmpfs(folder, size):
    result = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=%d,mode=0700" % size, "tmpfs",
                             folder], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            timeout=10)
    if result.returncode != 0:
        skip("cannot mount a tmpfs on %s: %s" % (folder, result.stdout.decode().strip()))


def unmount(folder):
    if subprocess.run(["umount", folder], timeout=10).returncode != 0:
        subprocess.run(["umount", "-l", folder], timeout=10)


def fill_up(folder):
    """Writes a filler file until the file system refuses another byte."""
    with open(os.path.join(folder, "filler"), "wb", buffering=0) as f:
        for chunk in (64 * 1024, 4096, 1):
            try:
                while True:
                    f.write(b"\0" * chunk)
            except OSError as e:
                if e.errno != errno.ENOSPC:
                    raise


def names(listing):
    return sorted(listing)


def row_is_grey(s, bar, rows, row, tag):
    image, box, bands = s.wait_for_tree(bar, len(rows), name=tag)
    band = bands[rows.index(row)]
    text_box = (band.left, band.top, band.right - band.left + 1, band.bottom - band.top + 1)
    return image.count([READ_GREY], text_box) > 0 and image.count([BLACK], text_box) == 0


def open_row(s, bar, rows, row, opened):
    _, _, bands = s.wait_for_tree(bar, len(rows), name="before-%d" % opened)
    band = bands[rows.index(row)]
    s.double_click(bar, (band.left + band.right) // 2, (band.top + band.bottom) // 2)
    calls = s.wait_for_opened(opened)
    check(calls[-1] == [row.url], "the URL opener got %s, not [%r]" % (calls[-1], row.url), s)


def run_on_full_disk(s, target, second, rows):
    settings_before = s.settings_text()
    list_before = s.read_list_text(target.category)
    listing = s.folder_listing()
    program = s.start_program("full", extra_env=s.browser_env())
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")

    open_row(s, bar, rows, target, 1)
    box = s.wait_for_message_box(program)
    s.screenshot("read-mark-not-saved", box)
    s.key(box, "Return")
    check(s.read_list_text(target.category) == list_before,
          "the read list of %s changed on a full disk: %r -> %r"
          % (target.category, list_before, s.read_list_text(target.category)), s)
    gets = s.count_gets("/")
    known, menu = popup_menu(s, program, bar, "menu-fetch")
    s.key(menu, "n", "n")  # ニュース(&N), then its fetch item
    s.wait_for_get("/", gets + 1)
    check(row_is_grey(s, bar, rows, target, "refetched-tree"),
          "after the next fetch the unsaved mark of %r is gone" % target.title, s)

    os.remove(os.path.join(s.program_dir, "filler"))
    open_row(s, bar, rows, second, 2)
    kept = s.read_list_text(target.category) or ""
    check(target.title in kept.split("\r\n"),
          "with room again the read list of %s lacks the kept mark: %r" % (target.category, kept),
          s)
    check(second.title in (s.read_list_text(second.category) or "").split("\r\n"),
          "the read list of %s lacks %r" % (second.category, second.title), s)
    print("kept mark written with the next save: %r" % kept)

    fill_up(s.program_dir)
    known, menu = popup_menu(s, program, bar, "menu-exit")
    s.key(menu, "x")
    box = s.wait_for_message_box(program)
    s.screenshot("save-failed", box)
    s.key(box, "Return")
    status = s.wait_for_exit(program, EXIT_LIMIT)
    check(status == 0, "the program ended with status %d" % status, s)

    check(s.settings_text() == settings_before, "the settings file changed on a full disk: "
          "%r -> %r" % (settings_before, s.settings_text()), s)
    expected = names(listing) + [second.category + ".dat"]
    check(names(s.folder_listing()) == sorted(expected),
          "files came or went in the program folder: %s -> %s"
          % (names(listing), names(s.folder_listing())), s)


def test(s):
    rows = tree_rows(s.portal())
    headlines = [row for row in rows if isinstance(row, Headline)]
    target = headlines[len(headlines) // 2]
    other = next(h for h in headlines if h.category == target.category and h != target)
    second = next(h for h in headlines if h.category != target.category)
    size = os.path.getsize(s.source_binary) + SPARE_BYTES
    mount_tmpfs(s.program_dir, size)
    try:
        shutil.copy2(s.source_binary, s.binary)
        s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows), **SLOW_TICKER))
        # A read list that opening the target would rewrite with one more title.
        s.write_read_list(target.category, [other.title])
        fill_up(s.program_dir)
        run_on_full_disk(s, target, second, rows)
    finally:
        for program in s.programs:
            program.end()
        unmount(s.program_dir)


if __name__ == "__main__":
    if os.geteuid() != 0:
        skip("mounting the tiny file system needs root")
    sys.exit(run(test))
