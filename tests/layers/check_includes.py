#!/usr/bin/env python3
"""Checks that each folder of src/ includes only the folders it may use.

The folders each one may use are read from the table under "## Allowed includes" in
docs/architecture.md, so the map and the check cannot drift apart. A project include names its
folder ("feeds/feedreader.h"); a bare one ("feedreader.h") is the folder's own. Prints every
offending line as file:line and exits 1 when there is one.

Usage: check_includes.py <project root>
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ROW = re.compile(r"^\|\s*`([^`]+)`\s*\|(.*)\|\s*$")
HEADING = "## Allowed includes"


def allowed_table(architecture):
    """{folder: set of folders it may include}, from the table under HEADING."""
    table = {}
    in_section = False
    for line in architecture.read_text(encoding="utf-8").splitlines():
        if line.startswith("## "):
            in_section = line.strip() == HEADING
            continue
        match = ROW.match(line) if in_section else None
        if match:
            table[match.group(1)] = set(re.findall(r"`([^`]+)`", match.group(2)))
    if not table:
        sys.exit(f"{architecture}: no table under \"{HEADING}\"")
    return table


def folder_of(source, src):
    """The folder a source file belongs to: its first folder under src/, or main.cpp itself."""
    return source.relative_to(src).parts[0]


def offences(source, src, table):
    folder = folder_of(source, src)
    if folder not in table:
        yield 0, f"the folder `{folder}` is not in the table of {HEADING!r}"
        return
    may_use = table[folder] | {folder}
    text = source.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), 1):
        match = INCLUDE.match(line)
        if not match or "/" not in match.group(1):
            continue
        used = match.group(1).split("/")[0]
        if (src / used).is_dir() and used not in may_use:
            allowed = ", ".join(sorted(table[folder])) or "no other folder"
            yield number, f"{line.strip()}: `{folder}` may include {allowed}"


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    src = root / "src"
    table = allowed_table(root / "docs" / "architecture.md")
    found = 0
    for source in sorted(src.rglob("*")):
        if source.suffix not in (".h", ".cpp"):
            continue
        for number, what in offences(source, src, table):
            print(f"{source.relative_to(root)}:{number}: {what}")
            found += 1
    if found:
        print(f"{found} include(s) against the layers of docs/architecture.md")
        return 1
    print(f"every include of src/ keeps to the layers ({len(table)} folders)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
