"""A desktop with two monitors and a window manager, for the bar docked at a screen edge.

Xvfb cannot show Qt two screens: joined by Xinerama, Qt sees one; its RandR keeps one monitor
and ignores xrandr --setmonitor. Xorg with the dummy video driver can: it has sixteen outputs
(DUMMY0..DUMMY15), and xrandr gives the second one a mode and a place beside the first, so RandR
reports two monitors, which Qt takes as two screens. Xorg reads a configuration file of our own
only when started by root, so a DockSession needs root (as CI runs) and the test skips without
it. openbox manages the windows: it honours _NET_WM_STRUT_PARTIAL per monitor, maximises and
makes windows full screen through _NET_WM_STATE (sent by wmctrl), and sets _NET_ACTIVE_WINDOW.

    with DockSession.from_args() as s:
        left, right = s.monitors
        client = s.start_client("client", right)
        s.maximise(client)
        print(s.client_geometry(client), s.workarea())

The clients are xmessage windows placed on a monitor by their -geometry (a position the user
asked for, which openbox keeps).
"""

import collections
import os
import re
import shutil
import signal
import subprocess
import sys
import time

import moriwa_e2e
from moriwa_e2e import POLL_INTERVAL, E2EFailure, Session, _end_process, _spawn

SKIPPED = 77  # CTest's SKIP_RETURN_CODE for these tests
Monitor = collections.namedtuple("Monitor", "name x y width height")

# Two monitors of different sizes side by side, tops aligned: the second one's bottom edge is
# not the root window's, so a strut measured from the wrong edge shows.
MONITORS = (Monitor("DUMMY0", 0, 0, 1024, 768), Monitor("DUMMY1", 1024, 0, 800, 600))
DOCK_TOOLS = ("Xorg", "openbox", "xrandr", "wmctrl", "xmessage")

XORG_START_LIMIT = 20
WM_START_LIMIT = 10
PANEL_START_LIMIT = 10
WM_SETTLE = 0.3  # openbox moves a window a moment after the request that asked for it

# A panel as a user might keep one: its monitor's full width at the bottom, a notification area
# (S) and a clock (C), its strut as high as the panel.
PANEL_CONFIG = """\
panel_items = SC
panel_monitor = %(monitor)d
panel_position = bottom center horizontal
panel_size = 100%% %(height)d
panel_margin = 0 0
panel_padding = 0 0 0
panel_layer = top
panel_dock = 0
strut_policy = follow_size
autohide = 0
wm_menu = 0
systray_padding = 2 2 4
systray_icon_size = 0
time1_format = %%H:%%M
"""

XORG_CONF = """\
Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoAddGPU" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "dummy"
    Driver "dummy"
    VideoRam 65536
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "dummy"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual 2048 1024
    EndSubSection
EndSection
"""


def can_run():
    """None when a DockSession can start here, else the reason it cannot."""
    if os.geteuid() != 0:
        return "Xorg with a configuration of the test's own needs root (run as CI does)"
    missing = [t for t in DOCK_TOOLS if shutil.which(t) is None]
    if missing:
        return "missing %s (scripts/install-deps test installs them)" % ", ".join(missing)
    return None


class DockSession(Session):
    """A Session on Xorg's dummy driver with MONITORS and openbox, without a tray host (trayer
    would reserve a strip of its own)."""

    # openbox reparents every managed window into a frame: clients sit one level deeper.
    WINDOW_DEPTH = 2

    def __init__(self, *args, monitors=MONITORS, **kwargs):
        kwargs.setdefault("tray", False)
        super().__init__(*args, **kwargs)
        self.monitors = monitors
        self._clients = []

    def _start_x(self):
        config_dir = os.path.join(self._tmp, "xorg.conf.d")  # empty: no system snippets
        os.mkdir(config_dir)
        config = os.path.join(self._tmp, "xorg.conf")
        with open(config, "w") as f:
            f.write(XORG_CONF)
        for number in range(90, 200):
            if not self._display_free(number):
                continue
            display = ":%d" % number
            xorg = self._start_helper("xorg", [
                "Xorg", display, "-config", config, "-configdir", config_dir, "-noreset",
                "-nolisten", "tcp", "-novtswitch", "-sharevts",
                "-logfile", os.path.join(self.out, "xorg-server.log")])
            if self._wait_for_x(xorg, display, "xorg", "Xorg", XORG_START_LIMIT):
                self.display = display
                self.display_number = number
                info = self.xtool("xwininfo", "-root")
                self.root = int(re.search(r"Window id: (0x[0-9a-f]+)", info).group(1), 16)
                self._lay_out_monitors()
                self._start_window_manager()
                return
            _end_process(xorg)
            self._processes.remove(xorg)
        raise E2EFailure("no free X display in :90..:199")

    def _lay_out_monitors(self):
        args = ["xrandr"]
        for index, m in enumerate(self.monitors):
            mode = "%dx%d" % (m.width, m.height)
            if index > 0:  # the dummy driver gives only its first output modes
                self.xtool("xrandr", "--addmode", m.name, mode)
            args += ["--output", m.name, "--mode", mode, "--pos", "%dx%d" % (m.x, m.y)]
            if index == 0:
                args.append("--primary")
        self.xtool(*args)
        shown = self.listed_monitors()
        if shown != list(self.monitors):
            raise E2EFailure("xrandr shows the monitors %s, not %s" % (shown, self.monitors))

    def listed_monitors(self):
        """The RandR monitors, as xrandr --listmonitors prints them."""
        out = self.xtool("xrandr", "--listmonitors")
        found = re.findall(r"^\s*\d+: [+*]*(\S+) (\d+)/\d+x(\d+)/\d+\+(\d+)\+(\d+)", out, re.M)
        return [Monitor(name, int(x), int(y), int(w), int(h)) for name, w, h, x, y in found]

    def _start_window_manager(self):
        openbox = self._start_helper("openbox", ["openbox", "--sm-disable"])
        self._wait("openbox to manage the screen",
                   lambda: openbox.poll() is None and self.window_id_property(
                       self.root, "_NET_SUPPORTING_WM_CHECK"), WM_START_LIMIT,
                   lambda: self._helper_log("openbox"))

    def _tear_down(self):
        for client in self._clients:
            _end_process(client)
        self._clients = []
        super()._tear_down()

    # -- a tray panel beside the bar

    def require_panel(self):
        """Fails, never skips, where the panel is missing: the edge shared with it is a part of
        docking."""
        if shutil.which("tint2") is None:
            raise E2EFailure("tint2, the tray panel of this test, is missing "
                             "(scripts/install-deps test installs it)")

    def start_panel(self, monitor_number, height):
        """tint2 at the bottom of the monitor_number-th monitor (from 1), height pixels high,
        with a notification area and a strut of its own; returns its window once it keeps its
        strip and holds the notification area."""
        self.require_panel()
        self._panel_config = os.path.join(self._tmp, "tint2rc")
        self._write_panel_config(monitor_number, height)
        self.panel = self._start_helper("tint2", ["tint2", "-c", self._panel_config])
        connection = moriwa_e2e._XConnection(self.display_number)
        try:
            tray_atom = connection.intern_atom("_NET_SYSTEM_TRAY_S0")

            def ready():
                if self.panel.poll() is not None:
                    raise E2EFailure("tint2 ended with status %d:\n%s"
                                     % (self.panel.returncode, self._helper_log("tint2")))
                if not connection.selection_owner(tray_atom):
                    return None
                panels = [w for w in self._search("--class", "tint2")
                          if self.cardinals(w, "_NET_WM_STRUT_PARTIAL")]
                return panels[0] if panels else None
            return self._wait("tint2 to keep its strip and hold the notification area", ready,
                              PANEL_START_LIMIT, lambda: self._helper_log("tint2"))
        finally:
            connection.close()

    def wait_for_panel(self, monitor, height):
        """The panel's window once it spans the bottom height pixels of monitor (tint2 makes
        its window anew when it reads its configuration again)."""
        place = (monitor.x, monitor.y + monitor.height - height, monitor.width, height)

        def placed(window):
            info = self.xtool("xwininfo", "-id", str(window), check=False)
            fields = [re.search(r"^\s*%s:\s*(-?\d+)" % label, info, re.M) for label in (
                "Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
            return all(fields) and tuple(int(f.group(1)) for f in fields) == place  # or gone
        return self.wait_until("the panel to span the bottom %d pixels of %s"
                               % (height, monitor.name),
                               lambda: next((w for w in self._search("--class", "tint2")
                                             if placed(w)), None),
                               details=lambda: self._helper_log("tint2"))

    def panel_icons_of(self, panel, pid):
        """The program's windows that the panel's notification area embeds and shows."""
        return [w for w in self.descendants(panel)
                if self.window_pid(w) == pid and self.is_viewable(w)]

    def resize_panel(self, monitor_number, height):
        """Gives the panel a new height: tint2 reads its configuration again on SIGUSR1."""
        self._write_panel_config(monitor_number, height)
        self.panel.send_signal(signal.SIGUSR1)

    def end_panel(self):
        _end_process(self.panel)

    def _write_panel_config(self, monitor_number, height):
        with open(self._panel_config, "w") as f:
            f.write(PANEL_CONFIG % {"monitor": monitor_number, "height": height})

    # -- another copy of the program

    def copy_program(self, name, settings):
        """The program copied into a folder of its own, with these settings (key, value) pairs
        beside it: a second bar that is no second instance of the first."""
        folder = os.path.join(self._tmp, name)
        os.mkdir(folder)
        binary = os.path.join(folder, os.path.basename(self.binary))
        shutil.copy2(self.binary, binary)
        stem = os.path.splitext(os.path.basename(binary))[0]
        moriwa_e2e._write_lines(os.path.join(folder, stem + ".ini"),
                                ["%s=%s" % pair for pair in settings])
        return binary

    # -- reading the desktop

    def window_id_property(self, window, name):
        """A WINDOW property (xprop prints "window id # 0x..."), or None."""
        out = self.xtool("xprop", "-id", str(window), name, check=False)
        match = re.search(r"window id # (0x[0-9a-f]+)", out)
        return int(match.group(1), 16) if match and int(match.group(1), 16) else None

    def cardinals(self, window, name):
        """A CARDINAL list property as integers, or None when the window has none."""
        value = self.window_property(window, name)
        return [int(v) for v in value.split(",")] if value else None

    def workarea(self):
        """_NET_WORKAREA of the current desktop: x, y, width, height."""
        values = self.cardinals(self.root, "_NET_WORKAREA")
        return tuple(values[:4]) if values else None

    def atoms(self, window, name):
        value = self.window_property(window, name)
        return [a.strip() for a in value.split(",")] if value else []

    def active_window(self):
        return self.window_id_property(self.root, "_NET_ACTIVE_WINDOW")

    # -- client windows

    def start_client(self, name, monitor, width=300, height=120):
        """An xmessage window named name near the top-left corner of monitor."""
        geometry = "%dx%d+%d+%d" % (width, height, monitor.x + 40, monitor.y + 80)
        process = _spawn(["xmessage", "-name", name, "-title", name, "-geometry", geometry, name],
                         self._helper_env(), os.path.join(self.out, name + ".log"))
        self._clients.append(process)
        return self.wait_for_window(name)

    def end_client(self, window):
        """Closes a client window and waits until it is gone."""
        self.xtool("wmctrl", "-i", "-c", "0x%x" % window)
        self.wait_until("0x%x to close" % window, lambda: not self.is_viewable(window))

    def _wmctrl(self, window, *args):
        self.xtool("wmctrl", "-i", "-r", "0x%x" % window, *args)

    def maximise(self, window, on=True):
        self._wmctrl(window, "-b", "%s,maximized_vert,maximized_horz" % ("add" if on else "remove"))
        return self.wait_for_state(window, "_NET_WM_STATE_MAXIMIZED_VERT", on)

    def full_screen(self, window, on=True):
        self._wmctrl(window, "-b", "%s,fullscreen" % ("add" if on else "remove"))
        return self.wait_for_state(window, "_NET_WM_STATE_FULLSCREEN", on)

    def activate(self, window):
        self.xtool("wmctrl", "-i", "-a", "0x%x" % window)
        self.wait_until("0x%x to be the active window" % window,
                        lambda: self.active_window() == window)

    def wait_for_state(self, window, state, on=True):
        self.wait_until("0x%x to %s %s" % (window, "take" if on else "leave", state),
                        lambda: (state in self.atoms(window, "_NET_WM_STATE")) == on)
        time.sleep(WM_SETTLE)
        return self.geometry(window)

    def wait_for_geometry(self, window, predicate, what):
        """The window's geometry once predicate(geometry) holds."""
        return self.wait_until(what, lambda: (lambda g: g if predicate(g) else None)(
            self.geometry(window)))


def run_docked(test):
    """Runs test(session) in a DockSession from the command line; the exit status is the
    verdict, SKIPPED when this machine cannot give the session."""
    reason = can_run()
    if reason:
        print("SKIP: %s" % reason)
        return SKIPPED

    return moriwa_e2e.run(test, DockSession)
