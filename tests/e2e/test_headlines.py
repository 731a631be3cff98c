#!/usr/bin/env python3
"""The headline list of the real program: it loads the served front page and shows every
category and headline as rows of the expanded tree, in page order; a title that the category's
read list names comes up grey in its own row and nowhere else, and without the read list no row
is grey. Read as a screen reader reads it (AT-SPI), the root under C.UTF-8 says when the page
was fetched the Japanese way: "ニュース一覧 (27/01/02 12:05:59)", not the C locale's
"2 Jan 2027"."""

import datetime
import os
import re
import subprocess
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (BLACK, READ_GREY, Category, Headline, _end_process,  # noqa: E402
                        bar_settings, check, run, tree_rows)

BAR_WIDTH = 800


def level(row):
    return 0 if row is None else 1 if isinstance(row, Category) else 2


def describe(row):
    if row is None:
        return "the root"
    if isinstance(row, Category):
        return "category %s" % row.name
    return "headline %s / %s" % (row.category, row.title)


def check_rows_in_page_order(s, rows, bands):
    # A row's text starts further right the deeper its node: the root, then each category
    # followed by its headlines, as the page lists them.
    indents = {}
    for row, band in zip(rows, bands):
        indents.setdefault(level(row), set()).add(band.left)
    print("text indents per level: %s" % {k: sorted(v) for k, v in indents.items()})
    for depth in (1, 2):
        check(min(indents[depth]) > max(indents[depth - 1]),
              "the rows are not indented as root, categories, headlines in page order: %s"
              % ["%s at x=%d" % (describe(r), b.left) for r, b in zip(rows, bands)], s)


def show_list(s, tag, rows):
    program = s.start_program(tag)
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    image, box, bands = s.wait_for_tree(bar, len(rows), name=tag + "-tree")
    print("%s: list box %s, %d rows of text from y=%d to y=%d"
          % (tag, box, len(bands), bands[0].top, bands[-1].bottom))
    return program, image, box, bands


def check_unread(s, rows):
    program, image, box, bands = show_list(s, "unread", rows)
    check_rows_in_page_order(s, rows, bands)
    check(image.count([BLACK], box) > 0, "the list has no black text (%s)" % image.path, s)
    grey = image.count([READ_GREY], box)
    check(grey == 0, "with no read list, %d pixels of the list are the read grey (%s)"
          % (grey, image.path), s)
    program.end()


def check_read(s, rows, target):
    s.write_read_list(target.category, [target.title])
    program, image, box, bands = show_list(s, "read", rows)
    index = rows.index(target)
    row = bands[index]
    grey = image.extent([READ_GREY], box)
    print("read row %d (%s): band %s; grey pixels within %s" % (index, describe(target), row, grey))
    check(grey is not None, "the headline %r of the read list is not grey (%s)"
          % (target.title, image.path), s)
    check(row.top <= grey.top and grey.bottom <= row.bottom,
          "grey pixels lie outside the row of %r: rows %s, grey %s (%s)"
          % (target.title, row, grey, image.path), s)
    text_box = (row.left, row.top, row.right - row.left + 1, row.bottom - row.top + 1)
    check(image.count([BLACK], text_box) == 0,
          "the read headline %r still has black text (%s)" % (target.title, image.path), s)
    for other, band in zip(rows, bands):
        if other is not target:
            other_box = (band.left, band.top, band.right - band.left + 1,
                         band.bottom - band.top + 1)
            check(image.count([BLACK], other_box) > 0,
                  "%s is not black (%s)" % (describe(other), image.path), s)
    program.end()


class Accessibility:
    """A D-Bus session bus of its own with the AT-SPI bus beside it, as a desktop with a screen
    reader has; both ended on leaving. Qt's bridge is told to join it at once."""

    def __init__(self, s):
        self.s = s
        self.processes = []
        self.env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "XDG_RUNTIME_DIR": s.runtime_dir,
                    "LANG": "C.UTF-8", "DISPLAY": s.display}
        self.bus = None

    def __enter__(self):
        bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                               env=self.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                               stdin=subprocess.DEVNULL)
        self.processes.append(bus)
        self.env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().decode().strip()
        self.processes.append(subprocess.Popen(
            ["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], env=self.env,
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.bus = self.s.wait_until("the accessibility bus", self._address)
        return self

    def __exit__(self, *exc):
        for process in reversed(self.processes):
            _end_process(process)

    def program_env(self):
        return {"DBUS_SESSION_BUS_ADDRESS": self.env["DBUS_SESSION_BUS_ADDRESS"],
                "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}

    def _call(self, *args, address=None):
        target = ["--address", address] if address else ["--session"]
        done = subprocess.run(["gdbus", "call", *target, *args], env=self.env,
                              capture_output=True, text=True, timeout=10)
        return done.stdout

    def _address(self):
        found = re.search(r"'([^']+)'", self._call(
            "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
            "--method", "org.a11y.Bus.GetAddress"))
        return found and found.group(1)

    def _ask(self, name, path, method, *args):
        return self._call("--dest", name, "--object-path", path, "--method", method, *args,
                          address=self.bus)

    def _find(self, name, path, role, depth=0):
        """The object path of the first object of role below path, depth first."""
        if role in self._ask(name, path, "org.a11y.atspi.Accessible.GetRoleName"):
            return path
        if depth >= 8:
            return None
        children = self._ask(name, path, "org.a11y.atspi.Accessible.GetChildren")
        for child in re.findall(r"objectpath '([^']+)'", children):
            found = self._find(name, child, role, depth + 1)
            if found:
                return found
        return None

    def first_tree_row(self):
        """The text of the first row of the program's tree view, or None."""
        names = self._ask("org.freedesktop.DBus", "/org/freedesktop/DBus",
                          "org.freedesktop.DBus.ListNames")
        for name in re.findall(r"'(:[0-9.]+)'", names):
            tree = self._find(name, "/org/a11y/atspi/accessible/root", "'tree'")
            if not tree:
                continue
            cell = re.search(r"objectpath '([^']+)'", self._ask(
                name, tree, "org.a11y.atspi.Table.GetAccessibleAt", "0", "0"))
            text = cell and re.search(r"<'(.*)'>", self._ask(
                name, cell.group(1), "org.freedesktop.DBus.Properties.Get",
                "org.a11y.atspi.Accessible", "Name"))
            if text:
                return text.group(1)
        return None


def check_root_date(s, rows):
    with Accessibility(s) as a11y:
        before = datetime.datetime.now()
        program = s.start_program("root", a11y.program_env())
        bar = s.wait_for_bar(program)
        s.wait_for_get("/")
        s.wait_for_tree(bar, len(rows), name="root-tree")
        root = s.wait_until("the tree's root to be read out", a11y.first_tree_row)
        after = datetime.datetime.now()
        print("the root, read out under C.UTF-8: %r" % root)
        stamp = re.fullmatch(r"ニュース一覧 \((\d\d/\d\d/\d\d) \d{1,2}:\d\d:\d\d\)", root)
        days = {when.strftime("%y/%m/%d") for when in (before, after)}
        check(stamp and stamp.group(1) in days,
              "the root %r does not say %s the Japanese way" % (root, " or ".join(days)), s)
        program.end()


def test(s):
    categories = s.portal()
    rows = tree_rows(categories)
    headlines = [row for row in rows if isinstance(row, Headline)]
    check(len(categories) >= 2 and len(headlines) >= 3,
          "the portal page has too few categories or headlines: %s" % (categories,), s)
    # A headline in the middle of the page, so that rows above and below it stay unread.
    target = headlines[len(headlines) // 2]
    s.write_settings(bar_settings(BAR_WIDTH, list_rows=len(rows)))
    check_unread(s, rows)
    check_read(s, rows, target)
    check_root_date(s, rows)


if __name__ == "__main__":
    sys.exit(run(test))
