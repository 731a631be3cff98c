"""Runs the real Moriwa binary in a private X server, the way a person would meet it.

A test opens a Session as a context manager. The session starts Xvfb on a free display, a tray
host (trayer) when asked for, and a loopback HTTP server that serves the portal folder on the
fixed port that the program was built to load. It copies the program into a fresh folder (its
settings file and read lists are written beside the executable) and starts it in a clean
environment. On leaving, everything it started is ended (SIGTERM, SIGKILL after 3 s), and the
test fails when a program printed anything on stderr that ALLOWED_STDERR does not list.

    with Session.from_args() as s:
        first = s.start_program("first")
        bar = s.wait_for_bar(first)
        icon = s.wait_for_tray_icon(first)
        s.screenshot("bar", bar)

Every wait is bounded and raises E2EFailure with the output of the programs. Standard library
only; the X tools used are Xvfb, xdpyinfo, xdotool, xwininfo, xprop, trayer and ImageMagick's
import and convert.

Text is drawn without anti-aliasing (a private fontconfig file), so that a screenshot holds text
in its exact colours: black, the grey of a read headline, the ticker's white. Image reads a
screenshot's pixels; read_portal gives the categories and headlines of the served front page; a
stand-in for xdg-open (browser_env, opened) records every URL the program hands to the desktop.
"""

import argparse
import collections
import ctypes
import os
import re
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time

# Lines a program may print on stderr without failing the test, as regular expressions matched
# against the whole line. Keep it short and say why each one is harmless.
ALLOWED_STDERR = ()

REQUIRED_TOOLS = ("Xvfb", "xdpyinfo", "xdotool", "xwininfo", "xprop", "import", "convert")
TRAY_TOOLS = ("trayer",)

# Time limits, in seconds.
X_START_LIMIT = 10
TRAY_START_LIMIT = 10
SERVER_START_LIMIT = 10
# Another run on this machine (a developer's, by hand) may hold the fixed port for a while.
PORT_FREE_LIMIT = 30
WINDOW_LIMIT = 20
TERMINATE_GRACE = 3
TOOL_LIMIT = 10

# Input timing: two clicks this far apart are one double-click (Qt's default limit is 400 ms);
# a drag moves in steps with a pause, so the program sees every intermediate position.
DOUBLE_CLICK_GAP_MS = 80
DRAG_STEPS = 10
DRAG_STEP_PAUSE = 0.05

POLL_INTERVAL = 0.05

# What a session writes into its output folder (and clears from it first).
OUTPUT_SUFFIXES = (".png", ".log", ".stdout", ".stderr")

Geometry = collections.namedtuple("Geometry", "x y width height")
Request = collections.namedtuple("Request", "method path status")
Category = collections.namedtuple("Category", "name headlines")
Headline = collections.namedtuple("Headline", "category title url")
Band = collections.namedtuple("Band", "top bottom left right")  # inclusive pixel bounds

# Colours as the screen shows them, (red, green, blue).
BLACK = (0, 0, 0)
WHITE = (255, 255, 255)
READ_GREY = (100, 100, 100)  # a read headline's text

# Every program of the session reads this instead of the system's fontconfig setup: the system's
# fonts, drawn without anti-aliasing, so glyphs carry no blended edge colours.
FONTCONFIG = """<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>false</bool></edit>
  </match>
</fontconfig>
"""

# Stands in for the desktop's URL opener (QDesktopServices runs xdg-open where no desktop
# environment is known). One line a call: the argument count, then each argument, tab-separated.
BROWSER_STUB = """#!/bin/sh
{ printf '%%d' "$#"; for a in "$@"; do printf '\t%%s' "$a"; done; printf '\n'; } >> '%s'
"""


class E2EFailure(AssertionError):
    pass


def check(condition, message, session):
    """Fails the test with message and the programs' output unless condition holds."""
    if not condition:
        raise E2EFailure(message + "\n" + session.outputs())


def parse_args(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", required=True, help="the built moriwa_e2e executable")
    parser.add_argument("--port", required=True, type=int,
                        help="loopback port of the portal address the binary was built with")
    parser.add_argument("--portal", required=True, help="folder served as the portal")
    parser.add_argument("--out", required=True, help="folder for logs and screenshots")
    return parser.parse_args(argv)


# --- child processes -------------------------------------------------------------------------

def _kill_with_parent():
    # A child must not outlive the test when the test itself is killed (a CTest time-out):
    # an orphaned Xvfb or server would hold the display or the port for the next run.
    libc = ctypes.CDLL(None, use_errno=True)
    PR_SET_PDEATHSIG = 1
    libc.prctl(PR_SET_PDEATHSIG, signal.SIGKILL)


def _spawn(args, env, stdout_path, stderr_path=None, cwd=None):
    stdout = open(stdout_path, "wb")
    stderr = open(stderr_path, "wb") if stderr_path else subprocess.STDOUT
    try:
        return subprocess.Popen(args, env=env, cwd=cwd, stdin=subprocess.DEVNULL,
                                stdout=stdout, stderr=stderr, preexec_fn=_kill_with_parent)
    finally:
        stdout.close()
        if stderr_path:
            stderr.close()


def _end_process(process):
    """SIGTERM, then SIGKILL after TERMINATE_GRACE; returns the exit status."""
    if process.poll() is not None:
        return process.returncode
    process.terminate()
    try:
        return process.wait(TERMINATE_GRACE)
    except subprocess.TimeoutExpired:
        process.kill()
        return process.wait(TERMINATE_GRACE)


def _read_text(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8", "replace")
    except FileNotFoundError:
        return ""


class Program:
    """One started copy of the program: its process and its captured output."""

    def __init__(self, tag, process, binary, stdout_path, stderr_path):
        self.tag = tag
        self.process = process
        self.pid = process.pid
        self.binary = binary
        self.stdout_path = stdout_path
        self.stderr_path = stderr_path

    def alive(self):
        return self.process.poll() is None

    def stdout(self):
        return _read_text(self.stdout_path)

    def stderr(self):
        return _read_text(self.stderr_path)

    def output(self):
        status = "running" if self.alive() else "exit status %s" % self.process.returncode
        return "--- %s (pid %d, %s) stdout:\n%s--- %s stderr:\n%s" % (
            self.tag, self.pid, status, self.stdout(), self.tag, self.stderr())

    def end(self):
        return _end_process(self.process)


# --- a minimal X11 client --------------------------------------------------------------------

class _XConnection:
    """Just enough of the X11 protocol for what no installed tool prints: the owner of a
    selection and the keys held down."""

    def __init__(self, display_number):
        self._sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self._sock.settimeout(TOOL_LIMIT)
        self._sock.connect("/tmp/.X11-unix/X%d" % display_number)
        # Little-endian, protocol 11.0, no authorisation (Xvfb runs without an auth file).
        self._sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = self._recv(8)
        extra = self._recv(struct.unpack_from("<H", head, 6)[0] * 4)
        if head[0] != 1:
            reason = extra[:head[1]].decode("latin-1", "replace")
            raise E2EFailure("X server refused the connection: %s" % reason)

    def close(self):
        self._sock.close()

    def _recv(self, n):
        data = b""
        while len(data) < n:
            chunk = self._sock.recv(n - len(data))
            if not chunk:
                raise E2EFailure("X server closed the connection")
            data += chunk
        return data

    def _reply(self):
        while True:
            packet = self._recv(32)
            if packet[0] == 0:
                raise E2EFailure("X protocol error %d" % packet[1])
            if packet[0] == 1:
                return packet + self._recv(struct.unpack_from("<I", packet, 4)[0] * 4)
            # Anything else is an event; none was asked for, so skip it.

    def intern_atom(self, name):
        raw = name.encode("latin-1")
        pad = (4 - len(raw) % 4) % 4
        self._sock.sendall(struct.pack("<BBHHxx", 16, 0, 2 + (len(raw) + pad) // 4, len(raw))
                           + raw + b"\0" * pad)
        return struct.unpack_from("<I", self._reply(), 8)[0]

    def selection_owner(self, atom):
        self._sock.sendall(struct.pack("<BxHI", 23, 2, atom))
        return struct.unpack_from("<I", self._reply(), 8)[0]

    def keys_down(self):
        """Keycodes the server holds pressed (QueryKeymap)."""
        self._sock.sendall(struct.pack("<BxH", 44, 1))
        bits = self._reply()[8:40]
        return [i * 8 + b for i in range(32) for b in range(8) if bits[i] >> b & 1]


# --- the session -----------------------------------------------------------------------------

class Session:
    def __init__(self, binary, port, portal, out, tray=True, allowed_stderr=ALLOWED_STDERR):
        self.source_binary = os.path.abspath(binary)
        self.port = port
        self.portal_dir = os.path.abspath(portal)
        self.out = os.path.abspath(out)
        self.tray = tray
        self.allowed_stderr = [re.compile(p) for p in allowed_stderr]
        self.programs = []
        self.display = None
        self._processes = []  # helpers (Xvfb, trayer, server), in start order
        self._tmp = None

    @classmethod
    def from_args(cls, argv=None, **kwargs):
        args = parse_args(argv)
        return cls(args.binary, args.port, args.portal, args.out, **kwargs)

    # -- set-up and tear-down

    def __enter__(self):
        try:
            self._check_tools()
            self._prepare_out()
            self._tmp = tempfile.mkdtemp(prefix="moriwa-e2e-")
            self.home = self._make_dir("home")
            self.runtime_dir = self._make_dir("runtime")
            self.tmpdir = self._make_dir("tmp")
            self.program_dir = self._make_dir("program")
            self.fontconfig = os.path.join(self._tmp, "fonts.conf")
            with open(self.fontconfig, "w") as f:
                f.write(FONTCONFIG)
            self.binary = os.path.join(self.program_dir, os.path.basename(self.source_binary))
            shutil.copy2(self.source_binary, self.binary)
            self._start_x()
            if self.tray:
                self._start_tray()
            self._start_server()
        except BaseException:
            self._tear_down()
            raise
        return self

    def __exit__(self, exc_type, exc, tb):
        self._tear_down()
        if exc_type is None:
            self._check_stderr()
        return False

    def _check_tools(self):
        tools = REQUIRED_TOOLS + (TRAY_TOOLS if self.tray else ())
        missing = [t for t in tools if shutil.which(t) is None]
        if missing:
            raise E2EFailure("missing tools for the end-to-end tests: %s (scripts/install-deps "
                             "test installs them)" % ", ".join(missing))
        if not os.access(self.source_binary, os.X_OK):
            raise E2EFailure("no program binary at %s" % self.source_binary)
        if not os.path.isdir(self.portal_dir):
            raise E2EFailure("no portal folder at %s" % self.portal_dir)

    def _prepare_out(self):
        # Evidence of an earlier run must not pass for this run's.
        os.makedirs(self.out, exist_ok=True)
        for entry in os.scandir(self.out):
            if entry.is_file() and entry.name.endswith(OUTPUT_SUFFIXES):
                os.remove(entry.path)

    def _make_dir(self, name):
        path = os.path.join(self._tmp, name)
        os.mkdir(path, 0o700)
        return path

    def _tear_down(self):
        for program in reversed(self.programs):
            program.end()
        for process in reversed(self._processes):
            _end_process(process)
        self._processes = []
        if self._tmp:
            shutil.rmtree(self._tmp, ignore_errors=True)
            self._tmp = None

    def _check_stderr(self):
        unexpected = []
        for program in self.programs:
            for line in program.stderr().splitlines():
                if line.strip() and not any(p.fullmatch(line) for p in self.allowed_stderr):
                    unexpected.append("%s: %s" % (program.tag, line))
        if unexpected:
            raise E2EFailure("unexpected output on stderr:\n  " + "\n  ".join(unexpected))

    def _helper_env(self):
        return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": self.home,
                "XDG_RUNTIME_DIR": self.runtime_dir, "TMPDIR": self.tmpdir,
                "LANG": "C.UTF-8", **({"DISPLAY": self.display} if self.display else {})}

    def _start_helper(self, name, args, env=None):
        process = _spawn(args, env or self._helper_env(), os.path.join(self.out, name + ".log"))
        self._processes.append(process)
        return process

    def _helper_log(self, name):
        return _read_text(os.path.join(self.out, name + ".log"))

    def _start_x(self):
        for number in range(90, 200):
            if not self._display_free(number):
                continue
            display = ":%d" % number
            # -noreset: the server keeps its state when the last client leaves between programs.
            xvfb = self._start_helper("xvfb", ["Xvfb", display, "-screen", "0", "1920x1080x24",
                                               "-nolisten", "tcp", "-noreset"])
            if self._wait_for_x(xvfb, display):
                self.display = display
                self.display_number = number
                info = self.xtool("xwininfo", "-root")
                self.root = int(re.search(r"Window id: (0x[0-9a-f]+)", info).group(1), 16)
                return
            # Another server took the display between the probe and the start: try the next.
            _end_process(xvfb)
            self._processes.remove(xvfb)
        raise E2EFailure("no free X display in :90..:199")

    def _wait_for_x(self, server, display, helper="xvfb", name="Xvfb", limit=X_START_LIMIT):
        """Whether the X server started as helper `helper` answers on display within `limit`
        seconds (and is ours)."""
        deadline = time.monotonic() + limit
        while time.monotonic() < deadline:
            if server.poll() is not None:
                return False
            probe = subprocess.run(["xdpyinfo", "-display", display], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL, timeout=TOOL_LIMIT)
            if probe.returncode == 0:
                # The server that answers must be ours, not one that took the display first.
                return self._lock_owner(display) == server.pid
            time.sleep(POLL_INTERVAL)
        raise E2EFailure("%s on %s did not answer within %d s:\n%s"
                         % (name, display, limit, self._helper_log(helper)))

    @staticmethod
    def _display_free(number):
        try:
            with open("/tmp/.X%d-lock" % number) as f:
                owner = int(f.read().strip())
        except FileNotFoundError:
            return not os.path.exists("/tmp/.X11-unix/X%d" % number)
        except (OSError, ValueError):
            return False
        # A lock left by a server that was killed is stale: Xvfb takes it over itself.
        try:
            os.kill(owner, 0)
        except ProcessLookupError:
            return True
        except PermissionError:
            pass
        return False

    @staticmethod
    def _lock_owner(display):
        try:
            with open("/tmp/.X%s-lock" % display[1:]) as f:
                return int(f.read().strip())
        except (OSError, ValueError):
            return None

    def _start_tray(self):
        trayer = self._start_helper("trayer", [
            "trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width",
            "200", "--height", "24", "--transparent", "false", "--expand", "false"])
        self.trayer = trayer
        connection = _XConnection(self.display_number)
        try:
            tray_atom = connection.intern_atom("_NET_SYSTEM_TRAY_S0")
            self._wait("the tray host to own _NET_SYSTEM_TRAY_S0",
                       lambda: self._tray_ready(trayer, connection, tray_atom), TRAY_START_LIMIT,
                       lambda: self._helper_log("trayer"))
        finally:
            connection.close()

    def stop_tray(self):
        """Ends the tray host, as when the panel that holds the notification area goes away."""
        _end_process(self.trayer)

    def _tray_ready(self, trayer, connection, tray_atom):
        if trayer.poll() is not None:
            raise E2EFailure("trayer ended with status %d:\n%s"
                             % (trayer.returncode, self._helper_log("trayer")))
        return connection.selection_owner(tray_atom) != 0 and bool(self.tray_host_windows())

    def _port_free(self):
        # A port already taken would let the program talk to someone else's server. The probe
        # reuses addresses as the server does, so connections of a previous run still in
        # TIME_WAIT do not count as taken; a listening socket still does.
        probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        probe.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            probe.bind(("127.0.0.1", self.port))
            return True
        except OSError as e:
            self._port_error = e
            return False
        finally:
            probe.close()

    def _start_server(self, args=None):
        deadline = time.monotonic() + PORT_FREE_LIMIT
        while not self._port_free():
            if time.monotonic() >= deadline:
                raise E2EFailure("port %d on 127.0.0.1 is taken: %s"
                                 % (self.port, self._port_error))
            time.sleep(0.5)
        self.server_log = os.path.join(self.out, "server.log")
        server = self._start_helper("server", args or [
            sys.executable, "-u", "-m", "http.server", "--bind", "127.0.0.1", str(self.port),
            "--directory", self.portal_dir])
        self._server = server

        def accepting():
            if server.poll() is not None:
                raise E2EFailure("the HTTP server ended with status %d:\n%s"
                                 % (server.returncode, self._helper_log("server")))
            try:
                socket.create_connection(("127.0.0.1", self.port), 0.5).close()
                return True
            except OSError:
                return False

        self._wait("the HTTP server on port %d" % self.port, accepting, SERVER_START_LIMIT,
                   lambda: self._helper_log("server"))

    def serve_with(self, args):
        """Ends the portal server and serves the same port with a server of the test's own (a
        command line that gets the port and the portal folder from the test); it must log its
        requests on stderr as http.server does, so that server_requests reads them."""
        _end_process(self._server)
        self._processes.remove(self._server)
        self._start_server(args)

    # -- waiting

    def _wait(self, what, predicate, timeout, details=None):
        """Polls predicate until it returns something true, which is then returned."""
        deadline = time.monotonic() + timeout
        while True:
            result = predicate()
            if result:
                return result
            if time.monotonic() >= deadline:
                raise E2EFailure("timed out after %g s waiting for %s\n%s"
                                 % (timeout, what, details() if details else self.outputs()))
            time.sleep(POLL_INTERVAL)

    def wait_until(self, what, predicate, timeout=WINDOW_LIMIT, details=None):
        """Polls predicate until it returns something true, which is then returned."""
        return self._wait(what, predicate, timeout, details)

    def outputs(self):
        return "\n".join(p.output() for p in self.programs) or "(no program started)"

    # -- programs

    def start_program(self, tag, extra_env=None, binary=None):
        """Starts the copied binary (or another path) in the clean environment; a variable that
        extra_env gives as None is left out of it."""
        env = {"PATH": "/usr/local/bin:/usr/bin:/bin", "DISPLAY": self.display,
               "HOME": self.home, "XDG_RUNTIME_DIR": self.runtime_dir, "TMPDIR": self.tmpdir,
               "LANG": "C.UTF-8", "QT_QPA_PLATFORM": "xcb", "FONTCONFIG_FILE": self.fontconfig,
               **(extra_env or {})}
        # A sanitized build reads its options from these; a report fails the test by its stderr.
        env.update({k: v for k, v in os.environ.items()
                    if k in ("ASAN_OPTIONS", "UBSAN_OPTIONS")})
        env = {key: value for key, value in env.items() if value is not None}
        # No D-Bus session bus is named (unless the test gives one, for a secret store), so the
        # tray icon goes through XEmbed to trayer.
        if "DBUS_SESSION_BUS_ADDRESS" not in (extra_env or {}):
            env.pop("DBUS_SESSION_BUS_ADDRESS", None)
        binary = binary or self.binary
        process = _spawn([binary], env, os.path.join(self.out, tag + ".stdout"),
                         os.path.join(self.out, tag + ".stderr"), cwd=self.home)
        program = Program(tag, process, binary, os.path.join(self.out, tag + ".stdout"),
                          os.path.join(self.out, tag + ".stderr"))
        self.programs.append(program)
        return program

    def wait_for_exit(self, program, timeout=WINDOW_LIMIT):
        try:
            return program.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2EFailure("%s did not end within %g s\n%s"
                             % (program.tag, timeout, self.outputs())) from None

    # -- X windows

    def xtool(self, *args, check=True):
        """Runs an X tool against the session's display; returns its stdout."""
        try:
            result = subprocess.run(args, env=self._helper_env(), stdout=subprocess.PIPE,
                                    stderr=subprocess.PIPE, timeout=TOOL_LIMIT)
        except subprocess.TimeoutExpired:
            raise E2EFailure("%s did not finish within %d s\n%s"
                             % (" ".join(args), TOOL_LIMIT, self.outputs())) from None
        if check and result.returncode != 0:
            raise E2EFailure("%s failed (%d): %s" % (" ".join(args), result.returncode,
                                                     result.stderr.decode(errors="replace")))
        return result.stdout.decode("utf-8", "replace")

    def _search(self, *criteria):
        out = self.xtool("xdotool", "search", *criteria, check=False)
        return [int(line) for line in out.split()]

    # How deep below the root a client's window sits: a window manager puts it in a frame.
    WINDOW_DEPTH = 1

    def top_level_windows(self, pid=None, name=None, visible=True):
        # --all: xdotool otherwise matches a window that meets any one of the criteria.
        criteria = ["--all", "--maxdepth", str(self.WINDOW_DEPTH)] + (["--onlyvisible"] if visible else [])
        if pid is not None:
            criteria += ["--pid", str(pid)]
        if name is not None or pid is None:
            criteria += ["--name", name or ""]
        # xdotool matches the name as a substring pattern; compare it exactly here.
        return [w for w in self._search(*criteria)
                if w != self.root and (name is None or self.window_name(w) == name)]

    def wait_for_bar(self, program, timeout=WINDOW_LIMIT):
        """The program's bar: a mapped top-level window of its process titled "Moriwa" that is
        not one of its message boxes (which carry the same title)."""
        def found():
            self._require_alive(program)
            windows = [w for w in self.top_level_windows(pid=program.pid, name="Moriwa")
                       if not self.is_dialog(w)]
            return windows[0] if windows else None
        return self._wait("the bar window of %s to be mapped" % program.tag, found, timeout)

    def wait_for_window(self, name, pid=None, exclude=(), timeout=WINDOW_LIMIT):
        """A mapped top-level window with exactly this name, not one of exclude."""
        def found():
            windows = [w for w in self.top_level_windows(pid=pid, name=name)
                       if w not in exclude]
            return windows[0] if windows else None
        return self._wait("a window named %r" % name, found, timeout)

    def wait_for_message_box(self, program, title="Moriwa", timeout=WINDOW_LIMIT):
        """A mapped message box (a dialog window) of the program with this title."""
        def found():
            windows = [w for w in self.top_level_windows(pid=program.pid, name=title)
                       if self.is_dialog(w)]
            return windows[0] if windows else None

        def details():
            return "windows of %s: %s\n%s" % (program.tag, self.describe_windows(program),
                                              self.outputs())
        return self._wait("a message box %r of %s" % (title, program.tag), found, timeout,
                          details)

    def wait_for_new_window(self, program, known, timeout=WINDOW_LIMIT):
        """A mapped top-level window of the program that is not one of known (a popup menu,
        say)."""
        def found():
            self._require_alive(program)
            windows = [w for w in self.top_level_windows(pid=program.pid) if w not in known]
            return windows[0] if windows else None
        return self._wait("a new window of %s" % program.tag, found, timeout,
                          lambda: "windows of %s: %s\n%s" % (program.tag,
                                                             self.describe_windows(program),
                                                             self.outputs()))

    def describe_windows(self, program):
        """The program's mapped top-level windows with their names and types, for messages."""
        return ", ".join("0x%x %r %s" % (w, self.window_name(w),
                                         self.window_property(w, "_NET_WM_WINDOW_TYPE"))
                         for w in self.top_level_windows(pid=program.pid)) or "none"

    def _require_alive(self, program):
        if not program.alive():
            raise E2EFailure("%s ended with status %d\n%s"
                             % (program.tag, program.process.returncode, self.outputs()))

    def window_info(self, window):
        return self.xtool("xwininfo", "-id", str(window))

    def geometry(self, window):
        info = self.window_info(window)

        def field(label):
            return int(re.search(r"^\s*%s:\s*(-?\d+)" % label, info, re.M).group(1))
        return Geometry(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                        field("Width"), field("Height"))

    def is_viewable(self, window):
        out = self.xtool("xwininfo", "-id", str(window), check=False)
        return "Map State: IsViewable" in out

    def window_name(self, window):
        return self.xtool("xdotool", "getwindowname", str(window), check=False).rstrip("\n")

    def window_property(self, window, name):
        """The property as xprop prints it after "=", or None when the window has none."""
        out = self.xtool("xprop", "-id", str(window), name, check=False)
        match = re.match(r"^%s\([^)]*\)\s*=\s*(.*)$" % re.escape(name), out.strip())
        return match.group(1) if match else None

    def is_dialog(self, window):
        return "_NET_WM_WINDOW_TYPE_DIALOG" in (
            self.window_property(window, "_NET_WM_WINDOW_TYPE") or "")

    def window_pid(self, window):
        value = self.window_property(window, "_NET_WM_PID")
        return int(value) if value else None

    def descendants(self, window):
        out = self.xtool("xwininfo", "-tree", "-id", str(window), check=False)
        ids = [int(m, 16) for m in re.findall(r"^\s+(0x[0-9a-f]+)\s", out, re.M)]
        return [w for w in ids if w != window]

    def tray_host_windows(self):
        return self._search("--class", "trayer")

    def tray_windows(self):
        """Every window inside the tray host's windows: the embedded icons and their sockets."""
        return {w for host in self.tray_host_windows() for w in self.descendants(host)}

    def tray_icons_of(self, pid):
        """The windows of this process that the tray host embeds, mapped or not."""
        return [w for w in self.tray_windows() if self.window_pid(w) == pid]

    def wait_for_tray_icon(self, program, timeout=WINDOW_LIMIT):
        """The program's icon window, embedded in the tray host and mapped there."""
        if not self.tray:
            raise E2EFailure("this session runs no tray host")

        def found():
            self._require_alive(program)
            for window in self.tray_windows():
                if self.window_pid(window) == program.pid and self.is_viewable(window):
                    return window
            return None

        def details():
            trees = "".join(self.xtool("xwininfo", "-tree", "-id", str(w), check=False)
                            for w in self.tray_host_windows())
            return "the tray host's windows:%s\n%s" % (trees, self.outputs())
        return self._wait("the tray icon of %s inside trayer" % program.tag, found, timeout,
                          details)

    # -- input

    def key(self, window, *keys):
        """Gives the window the input focus, then types the keys (xdotool names) on it."""
        # Through XTEST, like a keyboard. "xdotool key --window W" is no good here: it sends the
        # press, the window closes on Return, and the release goes nowhere, so the X server
        # keeps Return held down and its autorepeat reaches every window focused later.
        self.xtool("xdotool", "windowfocus", "--sync", str(window))
        self.xtool("xdotool", "key", "--clearmodifiers", *keys)
        down = self.keys_down()
        if down:
            raise E2EFailure("keys still held down after typing %s: keycodes %s" % (keys, down))

    def keys_down(self):
        connection = _XConnection(self.display_number)
        try:
            return connection.keys_down()
        finally:
            connection.close()

    def click(self, window, x, y, button=1):
        """Clicks at (x, y) relative to the window's top-left corner."""
        self.pointer_to(window, x, y)
        self.xtool("xdotool", "click", str(button))

    def double_click(self, window, x, y, button=1):
        """Two clicks at (x, y) relative to the window, well within a double-click's time."""
        self.pointer_to(window, x, y)
        self.xtool("xdotool", "click", "--repeat", "2", "--delay", str(DOUBLE_CLICK_GAP_MS),
                   str(button))

    def pointer(self):
        """The pointer's place on the screen."""
        out = self.xtool("xdotool", "getmouselocation", "--shell")
        return tuple(int(re.search(r"^%s=(-?\d+)$" % k, out, re.M).group(1)) for k in "XY")

    def pointer_to(self, window, x, y):
        """Moves the pointer to (x, y) relative to the window and waits until it is there."""
        origin = self.geometry(window)
        self.pointer_to_screen(origin.x + x, origin.y + y)

    def pointer_to_screen(self, x, y):
        # "mousemove --sync" waits for the pointer to move, which never comes when it is already
        # at that place.
        if self.pointer() != (x, y):
            self.xtool("xdotool", "mousemove", "--sync", str(x), str(y))

    def drag(self, window, start, end, steps=DRAG_STEPS):
        """Presses the left button at start (relative to the window), moves the pointer in steps
        by end - start on the screen, and releases it there. Screen positions, since the window
        may follow the pointer."""
        origin = self.geometry(window)
        x0, y0 = origin.x + start[0], origin.y + start[1]
        dx, dy = end[0] - start[0], end[1] - start[1]
        self.pointer_to_screen(x0, y0)
        self.xtool("xdotool", "mousedown", "1")
        try:
            for i in range(1, steps + 1):
                self.pointer_to_screen(x0 + dx * i // steps, y0 + dy * i // steps)
                time.sleep(DRAG_STEP_PAUSE)
        finally:
            self.xtool("xdotool", "mouseup", "1")

    # -- evidence

    def screenshot(self, name, window=None):
        """Saves a PNG of the window (or the whole screen) in the output folder."""
        path = os.path.join(self.out, name + ".png")
        self.xtool("import", "-window", str(window) if window else "root", path)
        return path

    def folder_listing(self):
        """Name -> (size, modification time) of every file in the program's folder."""
        listing = {}
        for entry in os.scandir(self.program_dir):
            st = entry.stat(follow_symlinks=False)
            listing[entry.name] = (st.st_size, st.st_mtime_ns)
        return listing

    def image(self, name, window=None):
        """A screenshot (saved as name.png) as pixels."""
        return Image(self.screenshot(name, window))

    def wait_for_tree(self, bar, rows, name="tree", timeout=WINDOW_LIMIT):
        """Screenshots the open window until its list shows rows rows of text (black, or the grey
        of read headlines) under the bar. Returns the last screenshot, the list's box in it and
        the rows' bands, top to bottom."""
        state = {}

        def shown():
            geometry = self.geometry(bar)
            image = self.image(name, bar)
            top = bar_height(image, geometry.width)
            if not top:
                return False
            box = (0, top, geometry.width, geometry.height - top)
            bands = image.bands((BLACK, READ_GREY), box)
            state.update(image=image, box=box, bands=bands)
            return len(bands) == rows

        def details():
            return "the list shows %d rows of text, not %d (see %s)\n%s" % (
                len(state.get("bands", ())), rows, state["image"].path if state else "-",
                self.outputs())
        self._wait("the list to show %d rows" % rows, shown, timeout, details)
        return state["image"], state["box"], state["bands"]

    # -- the program's files

    @property
    def settings_path(self):
        stem = os.path.splitext(os.path.basename(self.binary))[0]
        return os.path.join(self.program_dir, stem + ".ini")

    def write_settings(self, pairs):
        """Writes the settings file from (key, value) pairs, as the program writes it."""
        _write_lines(self.settings_path, ["%s=%s" % pair for pair in pairs])

    def settings_text(self):
        """The settings file's text, line ends included, or None when there is none."""
        return _read_file_text(self.settings_path)

    def read_list_path(self, category):
        return os.path.join(self.program_dir, category + ".dat")

    def write_read_list(self, category, titles):
        _write_lines(self.read_list_path(category), ["【既読 %s】" % category] + list(titles))

    def read_list_text(self, category):
        """The category's read list, line ends included, or None when there is none."""
        return _read_file_text(self.read_list_path(category))

    # -- the portal and the browser

    @property
    def base_url(self):
        return "http://127.0.0.1:%d" % self.port

    def portal(self):
        """The categories and headlines of the served front page."""
        return read_portal(os.path.join(self.portal_dir, "index.html"), self.base_url)

    def browser_env(self):
        """Environment for start_program that puts the xdg-open stand-in first on PATH."""
        folder = os.path.join(self._tmp, "browser")
        if not os.path.isdir(folder):
            os.mkdir(folder, 0o700)
            stub = os.path.join(folder, "xdg-open")
            with open(stub, "w") as f:
                f.write(BROWSER_STUB % self._opened_log)
            os.chmod(stub, 0o700)
        return {"PATH": folder + ":/usr/local/bin:/usr/bin:/bin"}

    @property
    def _opened_log(self):
        return os.path.join(self.out, "opened.log")

    def opened(self):
        """The argument lists of every call of the xdg-open stand-in so far."""
        lines = _read_text(self._opened_log).splitlines()
        return [line.split("\t")[1:] for line in lines if line]

    def wait_for_opened(self, count, timeout=WINDOW_LIMIT):
        return self._wait("%d call(s) of the xdg-open stand-in" % count,
                          lambda: len(self.opened()) >= count and self.opened(), timeout)

    def server_requests(self):
        """The requests the HTTP server has logged so far."""
        text = _read_text(self.server_log)
        return [Request(m.group(1), m.group(2), int(m.group(3))) for m in
                re.finditer(r'"([A-Z]+) (\S+) HTTP/[\d.]+" (\d{3})', text)]

    def count_gets(self, path="/"):
        return sum(1 for r in self.server_requests() if r.method == "GET" and r.path == path)

    def wait_for_get(self, path="/", count=1, timeout=WINDOW_LIMIT):
        def details():
            shot = self.screenshot("no-get")
            return "%s\n--- server log:\n%s(the screen: %s)" % (
                self.outputs(), self._helper_log("server"), shot)
        return self._wait("%d GET of %s at the server" % (count, path),
                          lambda: self.count_gets(path) >= count, timeout, details)


# --- files, pages and pixels -----------------------------------------------------------------

# The keys of the settings file, in the order the program writes them.
SETTINGS_KEYS = ("WindowLeft", "WindowTop", "WindowWidth", "WindowHeight", "ScrollTop",
                 "ScrollFontColor", "ScrollBackColor", "ScrollSpeed", "ScrollWidth", "ListHeight",
                 "OpenFlag", "TimeFlag", "Time", "NodesOpen", "View", "Font")

# Twips per pixel on Xvfb, whose screens have Qt's logical 96 DPI.
TWIPS_PER_PIXEL = 15
BAR_BLUE = (0, 0, 192)  # the bar's designer background colour, 0x00C00000
# Room a laid-out list gets: at most this many pixels a tree row, and this much for the bar.
ROW_ALLOWANCE = 24
BAR_ALLOWANCE = 30


def bar_settings(width, list_rows=0, **extra):
    """Settings (key, value) pairs for a bar width pixels wide at the screen's top-left corner;
    with list_rows, the list is open and tall enough to show that many tree rows. Further keys
    come from extra. The pairs stand in the program's own order."""
    values = {"WindowLeft": 0, "WindowTop": 0, "WindowWidth": width * TWIPS_PER_PIXEL}
    if list_rows:
        list_height = list_rows * ROW_ALLOWANCE
        scroll_top = BAR_ALLOWANCE + list_height
        # Open, the window reaches over the 100-twip bottom handle under the list.
        values.update(WindowHeight=scroll_top * TWIPS_PER_PIXEL + 100,
                      ScrollTop=scroll_top * TWIPS_PER_PIXEL,
                      ListHeight=list_height * TWIPS_PER_PIXEL, OpenFlag="True")
    values.update(extra)
    unknown = set(values) - set(SETTINGS_KEYS)
    if unknown:
        raise E2EFailure("not settings keys: %s" % sorted(unknown))
    return [(key, values[key]) for key in SETTINGS_KEYS if key in values]


def parse_settings(text):
    """The (key, value) pairs of a settings file's text, which must end its lines with CR LF."""
    if not text.endswith("\r\n"):
        raise E2EFailure("the settings file does not end with CR LF: %r" % text[-20:])
    lines = text[:-2].split("\r\n")
    if any("\r" in line or "\n" in line for line in lines):
        raise E2EFailure("the settings file has a line end other than CR LF: %r" % text)
    return [tuple(line.split("=", 1)) for line in lines]


def bar_height(image, width):
    """The height of the bar in a screenshot of the window: the right handle, at the bar's right
    end, is the bar's colour from the top down to the bar's bottom edge. 0 while the window is
    not painted yet."""
    height = 0
    while height < image.height and image.pixel(width - 2, height) == BAR_BLUE:
        height += 1
    return height

def _write_lines(path, lines):
    # The program's text files: UTF-8 on Linux, every line ending with CR LF.
    with open(path, "wb") as f:
        f.write("".join(line + "\r\n" for line in lines).encode("utf-8"))


def _read_file_text(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("utf-8")
    except FileNotFoundError:
        return None


def read_portal(path, base_url):
    """The categories of a front page in the portal's format, with their headlines in page
    order: a category begins at "<A name=NAME>", a headline is a link into "/fc/" with a text.
    Texts stand as the page writes them (character references are not decoded)."""
    with open(path, "rb") as f:
        raw = f.read()
    charset = re.search(rb"charset=([A-Za-z0-9_-]+)", raw)
    text = raw.decode(charset.group(1).decode() if charset else "shift_jis")
    categories = []
    for chunk in text.split("<A name=")[1:]:
        name = chunk[:chunk.index(">")]
        headlines = [Headline(name, m.group(2), base_url + "/fc/" + m.group(1))
                     for m in re.finditer(r'/fc/([^"<>]*)">([^<]+)<', chunk)]
        categories.append(Category(name, headlines))
    return categories


def tree_rows(categories):
    """The rows of the fully expanded headline tree, top to bottom: None for the root, a
    Category for a category row, a Headline for a headline row."""
    rows = [None]
    for category in categories:
        rows.append(category)
        rows.extend(category.headlines)
    return rows


class Image:
    """A screenshot's pixels (8-bit RGB), read through ImageMagick's convert."""

    def __init__(self, path):
        self.path = path
        try:
            data = subprocess.run(["convert", path, "-depth", "8", "ppm:-"], check=True,
                                  stdout=subprocess.PIPE, timeout=TOOL_LIMIT).stdout
        except (subprocess.SubprocessError, OSError) as e:
            raise E2EFailure("cannot read %s: %s" % (path, e)) from None
        # P6 header: magic, width, height, maximum value, then one whitespace byte.
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self._pixels = data[header.end():]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self._pixels[i:i + 3])

    def _box(self, box):
        if box is None:
            return 0, 0, self.width, self.height
        x, y, w, h = box
        return max(0, x), max(0, y), min(self.width, x + w), min(self.height, y + h)

    def _xs(self, y, colours, x0, x1):
        """The x of every pixel of line y within [x0, x1) whose colour is one of colours."""
        row = self._pixels[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
        xs = []
        for colour in colours:
            needle = bytes(colour)
            i = row.find(needle)
            while i >= 0:
                if i % 3 == 0:
                    xs.append(x0 + i // 3)
                i = row.find(needle, i + 1)
        return xs

    def count(self, colours, box=None):
        """How many pixels in box (x, y, width, height) have one of colours."""
        x0, y0, x1, y1 = self._box(box)
        return sum(len(self._xs(y, colours, x0, x1)) for y in range(y0, y1))

    def extent(self, colours, box=None):
        """The Band enclosing every pixel of colours in box, or None when there is none."""
        x0, y0, x1, y1 = self._box(box)
        found = [(x, y) for y in range(y0, y1) for x in self._xs(y, colours, x0, x1)]
        if not found:
            return None
        return Band(min(y for _, y in found), max(y for _, y in found),
                    min(x for x, _ in found), max(x for x, _ in found))

    def bands(self, colours, box=None):
        """Runs of consecutive lines in box that hold a pixel of colours, top to bottom: rows of
        text, when the rows stand apart."""
        x0, y0, x1, y1 = self._box(box)
        result = []
        current = None
        for y in range(y0, y1):
            xs = self._xs(y, colours, x0, x1)
            if xs and current:
                current = Band(current.top, y, min(current.left, *xs), max(current.right, *xs))
            elif xs:
                current = Band(y, y, min(xs), max(xs))
            elif current:
                result.append(current)
                current = None
        if current:
            result.append(current)
        return result

    def region(self, box):
        """The raw pixels of box, for comparing two screenshots."""
        x0, y0, x1, y1 = self._box(box)
        return b"".join(self._pixels[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
                        for y in range(y0, y1))


def run(test, session_class=None):
    """Runs test(session) in a session from the command line (a Session, or one of the class
    given); the exit status is the verdict."""
    def terminated(signum, frame):
        raise SystemExit("stopped by signal %d" % signum)
    signal.signal(signal.SIGTERM, terminated)
    session = (session_class or Session).from_args()
    try:
        with session:
            test(session)
    except AssertionError as failure:
        print("FAIL: %s\n(logs and screenshots in %s)" % (failure, session.out), file=sys.stderr)
        return 1
    print("PASS")
    return 0


# The bar's menu: ニュース(&N), 表示(&V), 設定(&C).., ﾊﾞｰｼﾞｮﾝ情報(&A).., 終了(&X).
MENU_ITEMS = 5
# Where a right-click meets the bar's background while the ticker text is still far right.
MENU_BACKGROUND_X = 100


def popup_menu(s, program, bar, name):
    """Right-clicks the bar's background; returns the windows known before and the menu's."""
    known = set(s.top_level_windows(pid=program.pid))
    height = s.geometry(bar).height
    s.click(bar, MENU_BACKGROUND_X, height // 2, button=3)
    menu = s.wait_for_new_window(program, known)
    geometry = s.geometry(menu)
    pointer = s.pointer()
    print("menu 0x%x at %s, pointer at %s" % (menu, geometry, pointer))
    image = s.image(name)
    check((geometry.x, geometry.y) == pointer,
          "the menu's top-left corner %s is not at the pointer %s" % (geometry[:2], pointer), s)
    # Painted: a light menu with one row of black text for each of its top-level items.
    area = geometry.width * geometry.height
    rows = image.bands([BLACK], tuple(geometry))
    check(image.count([WHITE], tuple(geometry)) > area // 2 and len(rows) == MENU_ITEMS,
          "the menu shows %d rows of text, not %d (%s)" % (len(rows), MENU_ITEMS, image.path), s)
    return known, menu


EXIT_LIMIT = 10


def exit_by_menu(s, program, bar, name="menu-exit"):
    """Ends the program with its menu's exit item; fails unless it ends with status 0."""
    known = set(s.top_level_windows(pid=program.pid))
    # An even pixel: under a scale factor of 2 it is a whole logical pixel too.
    s.click(bar, MENU_BACKGROUND_X, s.geometry(bar).height // 4 * 2, button=3)
    menu = s.wait_for_new_window(program, known)
    s.screenshot(name)
    s.key(menu, "x")
    status = s.wait_for_exit(program, EXIT_LIMIT)
    check(status == 0, "%s ended with status %d" % (program.tag, status), s)
