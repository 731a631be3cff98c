#!/usr/bin/env python3
"""The Debian package: scripts/package builds moriwa_<version>-<revision>_<arch>.deb for the
loopback portal, with dependencies from dpkg-shlibdeps and its control fields (Qt's platform
plugins a dependency, xdg-utils recommended), and lintian finds no error and no warning but the
explained ones; installed with dpkg -i,
the program answers --version and --paths at /usr/bin/moriwa without a display, its desktop
entry, icons, metainfo and man page are in place, and started under Xvfb it loads the portal and
keeps its settings in the user's configuration folder (made readable by the user alone), not in
the root-owned /usr/bin. The package is removed again whatever happens. Needs root: skips
without it, and skips rather than replace a moriwa package that is installed: checked before the
build, and again right before installing, since the build takes minutes; a package the test did
not install is never removed. While another dpkg or apt holds dpkg's lock, installing and removing
wait for it (bounded), so a busy moment does not leave the package installed."""

import argparse
import os
import re
import stat
import subprocess
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import (SETTINGS_KEYS, E2EFailure, bar_settings, check,  # noqa: E402
                        exit_by_menu, parse_settings, run)

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for this test
PACKAGE_LIMIT = 780  # a fresh Release build on two cores, then CPack
TOOL_LIMIT = 60
LINTIAN_LIMIT = 300
INSTALLED = "/usr/bin/moriwa"
COPYRIGHT = "/usr/share/doc/moriwa/copyright"
INSTALLED_FILES = ["/usr/share/applications/moriwa.desktop",
                   "/usr/share/metainfo/org.example.moriwa.metainfo.xml",
                   "/usr/share/man/man1/moriwa.1.gz",
                   "/usr/share/doc/moriwa/changelog.Debian.gz", COPYRIGHT,
                   "/usr/share/icons/hicolor/scalable/apps/moriwa.svg"] + [
    "/usr/share/icons/hicolor/%dx%d/apps/moriwa.png" % (n, n)
    for n in (16, 22, 24, 32, 48, 64, 128, 256)]


# What lintian may still say of the package, and why that is right for it. Anything else it
# reports as a warning or an error fails the test.
LINTIAN_EXPLAINED = {
    # Debian's first upload of a package closes its "intent to package" bug; this package is
    # built by the program's own project, outside Debian's archive, and has no such bug.
    "initial-upload-closes-no-bugs",
}


def tool(*args, env=None, timeout=TOOL_LIMIT):
    result = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                            timeout=timeout)
    if result.returncode != 0:
        raise E2EFailure("%s failed (%d):\n%s%s" % (" ".join(args), result.returncode,
                                                   result.stdout.decode(errors="replace"),
                                                   result.stderr.decode(errors="replace")))
    return result.stdout.decode("utf-8", "replace")


# dpkg refuses at once while another dpkg or apt holds its lock (another test, an upgrade); the
# test waits for it, so that a busy moment neither fails the install nor leaves the package in.
LOCK_LIMIT = 180
LOCK_PAUSE = 2


def dpkg(*args):
    deadline = time.monotonic() + LOCK_LIMIT
    while True:
        result = subprocess.run(["dpkg", *args], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                timeout=TOOL_LIMIT)
        err = result.stderr.decode(errors="replace")
        if result.returncode == 0:
            return
        if "lock" not in err or time.monotonic() > deadline:
            raise E2EFailure("dpkg %s failed (%d):\n%s%s" % (" ".join(args), result.returncode,
                                                           result.stdout.decode(errors="replace"),
                                                           err))
        time.sleep(LOCK_PAUSE)


def installed_version():
    result = subprocess.run(["dpkg-query", "-W", "-f=${Status}", "moriwa"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return "install ok installed" in result.stdout.decode()


def build_package(options):
    env = dict(os.environ, MORIWA_BASE_URL=options.base_url,
               MORIWA_PACKAGE_BUILD_DIR=options.package_build)
    result = subprocess.run([os.path.join(options.source, "scripts", "package")], env=env,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                            timeout=PACKAGE_LIMIT)
    if result.returncode != 0:
        raise E2EFailure("scripts/package failed (%d):\n%s" % (
            result.returncode, result.stderr.decode(errors="replace")[-4000:]))
    path = result.stdout.decode().strip().splitlines()[-1]
    print("package: %s" % path)
    return path


def check_package(deb):
    arch = tool("dpkg", "--print-architecture").strip()
    name = os.path.basename(deb)
    if name != "moriwa_1.2-1_%s.deb" % arch:
        raise E2EFailure("the package is named %s, not moriwa_1.2-1_%s.deb" % (name, arch))
    fields = {f: tool("dpkg-deb", "-f", deb, f).strip()
              for f in ("Package", "Version", "Depends", "Recommends", "Maintainer",
                        "Description", "Section", "Priority")}
    print("control fields: %s" % fields)
    missing = [f for f, v in fields.items() if not v]
    if missing:
        raise E2EFailure("the package has no %s" % ", ".join(missing))
    for field, package in (("Depends", "libqt6widgets6"), ("Depends", "libqt6network6"),
                           ("Depends", "libc6"), ("Depends", "qt6-qpa-plugins"),
                           ("Recommends", "xdg-utils")):
        if package not in package_names(fields[field]):
            raise E2EFailure("%s lacks %s: %s" % (field, package, fields[field]))
    check_lintian(deb)


def package_names(relations):
    """The package names of a Depends-like field, without versions or alternatives' bars."""
    return {re.split(r"[\s(]", alternative.strip())[0]
            for relation in relations.split(",") for alternative in relation.split("|")}


def check_lintian(deb):
    # lintian exits 0 on warnings; its tags are the verdict. It warns that it runs as root.
    output = tool("lintian", "--display-level", ">=warning", deb, timeout=LINTIAN_LIMIT)
    print("lintian:\n%s" % output)
    tags = re.findall(r"^([EW]): moriwa(?: \w+)?: ([\w-]+)", output, re.MULTILINE)
    unexplained = sorted({"%s: %s" % t for t in tags if t[1] not in LINTIAN_EXPLAINED})
    if unexplained:
        raise E2EFailure("lintian reports %s:\n%s" % (", ".join(unexplained), output))


def check_command_line(s):
    env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8"}  # no display
    version = tool(INSTALLED, "--version", env=env)
    check(version == "Moriwa 1.2\n", "--version printed %r" % version, s)
    paths = tool(INSTALLED, "--paths", env=env).splitlines()
    folder = os.path.join(s.home, ".config", "moriwa")
    print("--paths: %s" % paths)
    check(paths[:2] == ["folder: " + folder, "settings: " + folder + "/moriwa.ini"],
          "the installed program keeps its files elsewhere: %s" % paths, s)
    custom = dict(env, XDG_CONFIG_HOME=os.path.join(s.home, "cfg"))
    first = tool(INSTALLED, "--paths", env=custom).splitlines()[0]
    check(first == "folder: " + os.path.join(s.home, "cfg", "moriwa"),
          "XDG_CONFIG_HOME is not honoured: %s" % first, s)


def check_running(s):
    folder = os.path.join(s.home, ".config", "moriwa")
    program = s.start_program("installed", binary=INSTALLED)
    # The user's first start: the welcome comes before any fetch; closing it is the portal's way.
    welcome = s.wait_for_window("Moriwa へようこそ", pid=program.pid)
    bar = s.wait_for_bar(program)
    s.screenshot("installed-welcome", welcome)
    check(s.count_gets("/") == 0, "the installed program fetched before its welcome was answered",
          s)
    s.key(welcome, "Escape")
    s.wait_for_get("/")
    exit_by_menu(s, program, bar)
    settings = os.path.join(folder, "moriwa.ini")
    check(os.path.isfile(settings), "no settings file at %s after exit" % settings, s)
    mode = stat.S_IMODE(os.stat(folder).st_mode)
    check(mode == 0o700, "%s has mode %o, not 700" % (folder, mode), s)
    with open(settings, "rb") as f:
        pairs = parse_settings(f.read().decode("utf-8"))
    check(tuple(k for k, _ in pairs) == SETTINGS_KEYS, "the settings file's keys are %s"
          % [k for k, _ in pairs], s)
    check(not os.path.exists("/usr/bin/moriwa.ini"), "settings were written into /usr/bin", s)


class PackageAppeared(Exception):
    """A moriwa package was installed by someone else while the test built its own."""


def test_installed(s, deb):
    if installed_version():
        raise PackageAppeared()
    try:
        dpkg("-i", deb)
        missing = [path for path in INSTALLED_FILES + [INSTALLED] if not os.path.isfile(path)]
        check(not missing, "the package installed no %s" % missing, s)
        with open(COPYRIGHT, encoding="utf-8") as f:
            copyright = f.read()
        check(copyright.startswith("Format: https://www.debian.org/doc/packaging-manuals/"
                                   "copyright-format/1.0/") and "\nLicense: Expat\n" in copyright,
              "the copyright file names no licence in Debian's format:\n%s" % copyright, s)
        check_command_line(s)
        s.write_settings(bar_settings(400))  # beside the copy, where the installed one never looks
        check_running(s)
    finally:
        dpkg("-r", "moriwa")
    check(not os.path.exists(INSTALLED), "dpkg -r left %s behind" % INSTALLED, s)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--package-build", required=True)
    parser.add_argument("--base-url", required=True)
    options, rest = parser.parse_known_args()
    if os.geteuid() != 0:
        print("SKIP: installing a package needs root (run scripts/test as root, as CI does)")
        return SKIPPED
    if installed_version():
        print("SKIP: a moriwa package is installed on this machine already; not replacing it")
        return SKIPPED
    try:
        deb = build_package(options)
        check_package(deb)
    except (E2EFailure, subprocess.SubprocessError) as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        return 1
    sys.argv = [sys.argv[0]] + rest
    try:
        return run(lambda s: test_installed(s, deb))
    except PackageAppeared:
        print("SKIP: a moriwa package was installed while the test built its own; not replacing "
              "it")
        return SKIPPED


if __name__ == "__main__":
    sys.exit(main())
