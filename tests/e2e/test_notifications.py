#!/usr/bin/env python3
"""The headlines' notifications against a real notification service: dunst under Xvfb on a
private D-Bus session bus, every call on the bus recorded by dbus-monitor. Driven through
moriwa_notify_probe (the notification road without the bar, fed a fetch at a time): no
notification on the first fetch; a new matching unread headline on the second gives exactly one
Notify with its category as the title and the headline as the body; a click on it in dunst
(ActionInvoked with the default action) comes back as the headline to open; past five in one
fetch, five and one summary "ほか N 件"; none while "do not disturb" is on; a headline's markup
escaped for a service that reads markup; and once the service has gone, the probe says that none
is available."""

import os
import re
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import E2EFailure, Session, _end_process, _kill_with_parent, check, run  # noqa: E402

# A bus of the test's own: no service directories, so that nothing is started on demand, and
# monitoring allowed, so that dbus-monitor sees every call.
BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""

# dunst at the screen's top left, where a click does the default action; nothing expires.
DUNSTRC = """[global]
    origin = top-left
    offset = 0x0
    width = 400
    notification_limit = 0
    mouse_left_click = do_action, close_current
[urgency_low]
    timeout = 0
[urgency_normal]
    timeout = 0
[urgency_critical]
    timeout = 0
"""
CLICK_AT = (60, 20)  # on the first notification dunst shows
LIMIT = 10
QUIET = 1.5  # seconds in which no Notify may come


class Probe:
    def __init__(self, s, address):
        self.s = s
        self.stdout_path = os.path.join(s.out, "probe.stdout")
        env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "XDG_RUNTIME_DIR": s.runtime_dir,
               "LANG": "C.UTF-8", "DBUS_SESSION_BUS_ADDRESS": address}
        with open(self.stdout_path, "wb") as out, \
                open(os.path.join(s.out, "probe.stderr"), "wb") as err:
            self.process = subprocess.Popen([s.source_binary], env=env, stdin=subprocess.PIPE,
                                            stdout=out, stderr=err, preexec_fn=_kill_with_parent)
        s._processes.append(self.process)

    def send(self, line):
        self.process.stdin.write((line + "\n").encode())
        self.process.stdin.flush()

    def lines(self):
        with open(self.stdout_path, "rb") as f:
            return f.read().decode("utf-8", "replace").splitlines()

    def wait_for(self, line, count=1):
        self.s.wait_until("the probe to say %r (%d)" % (line, count),
                          lambda: self.lines().count(line) >= count, LIMIT,
                          details=lambda: "\n".join(self.lines()))

    def fetch(self, headlines):
        done = self.lines().count("fetched")
        self.send("fetch " + headlines)
        self.wait_for("fetched", done + 1)

    def stderr(self):
        with open(os.path.join(self.s.out, "probe.stderr"), "rb") as f:
            return f.read().decode("utf-8", "replace")


class Bus:
    """The private session bus, its notification service and its recorder."""

    def __init__(self, s):
        self.s = s
        config = os.path.join(s.tmpdir, "bus.conf")
        with open(config, "w") as f:
            f.write(BUS_CONFIG % s.runtime_dir)
        env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8"}
        bus = subprocess.Popen(["dbus-daemon", "--config-file=" + config, "--nofork",
                                "--print-address=1"], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                               preexec_fn=_kill_with_parent)
        s._processes.append(bus)
        self.address = bus.stdout.readline().decode().strip()
        check(self.address.startswith("unix:"), "no D-Bus address: %r" % self.address, s)
        self.env = {**env, "DBUS_SESSION_BUS_ADDRESS": self.address}
        self.monitor_path = os.path.join(s.out, "bus-monitor.log")
        with open(self.monitor_path, "wb") as out:
            monitor = subprocess.Popen(
                ["dbus-monitor", "--address", self.address,
                 "interface='org.freedesktop.Notifications'"],
                env=self.env, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                preexec_fn=_kill_with_parent)
        s._processes.append(monitor)
        self.dunst = None

    def start_dunst(self):
        rc = os.path.join(self.s.tmpdir, "dunstrc")
        with open(rc, "w") as f:
            f.write(DUNSTRC)
        self.dunst = self.s._start_helper("dunst", ["dunst", "-config", rc],
                                          env={**self.s._helper_env(), **self.env})
        self.s.wait_until("dunst to own org.freedesktop.Notifications", self._served, LIMIT,
                          details=lambda: self.s._helper_log("dunst"))

    def stop_dunst(self):
        _end_process(self.dunst)

    def _served(self):
        done = subprocess.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
             "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner",
             "string:org.freedesktop.Notifications"],
            env=self.env, capture_output=True, timeout=LIMIT)
        return b"boolean true" in done.stdout

    def notifies(self):
        """(summary, body, actions) of every Notify call the bus carried, in order."""
        with open(self.monitor_path, "rb") as f:
            text = f.read().decode("utf-8", "replace")
        calls = []
        for block in re.split(r"\n(?=\S)", text):
            if not block.startswith("method call") or "member=Notify" not in block:
                continue
            strings = re.findall(r'^   (?:string "(.*)"|uint32 \d+)$', block, re.M)
            actions = re.findall(r'^      string "(.*)"$', block, re.M)
            # app_name, replaces_id, app_icon, summary, body
            calls.append((strings[3], strings[4], actions))
        return calls

    def wait_for_notifies(self, count):
        return self.s.wait_until("%d Notify calls on the bus" % count,
                                 lambda: len(self.notifies()) >= count and self.notifies(), LIMIT,
                                 details=lambda: repr(self.notifies()))

    def quiet_then_count(self):
        time.sleep(QUIET)
        return len(self.notifies())


def test(s):
    bus = Bus(s)
    bus.start_dunst()
    probe = Probe(s, bus.address)
    probe.send("wanted 地震")
    probe.wait_for("available 1")

    probe.fetch("国内=夏祭り;経済=円高")
    check(bus.quiet_then_count() == 0, "the first fetch told %r" % bus.notifies(), s)

    probe.fetch("国内=夏祭り,東京で地震;経済=円高,地震保険*")
    calls = bus.wait_for_notifies(1)
    check(calls[0][:2] == ("国内", "東京で地震"), "the notification says %r" % (calls[0],), s)
    check("default" in calls[0][2], "no default action offered: %r" % (calls[0],), s)
    check(bus.quiet_then_count() == 1, "one new headline, notified %r" % bus.notifies(), s)
    s.screenshot("notification")

    s.xtool("xdotool", "mousemove", str(CLICK_AT[0]), str(CLICK_AT[1]), "click", "1")
    probe.wait_for("open 国内|東京で地震|http://127.0.0.1/%E6%9D%B1%E4%BA%AC%E3%81%A7%E5%9C%B0%E9%9C%87")

    # Seven new ones: five told, the other two in one summary.
    probe.fetch("国内=夏祭り,東京で地震,地震1,地震2,地震3,地震4;経済=円高,地震5,地震6,地震7")
    calls = bus.wait_for_notifies(7)
    check(bus.quiet_then_count() == 7, "seven new headlines, notified %r" % bus.notifies(), s)
    check([c[:2] for c in calls[1:6]] == [("国内", "地震%d" % n) for n in (1, 2, 3, 4)]
          + [("経済", "地震5")], "the five told: %r" % calls[1:6], s)
    check(calls[6][1] == "ほか 2 件", "the summary says %r" % (calls[6],), s)

    probe.send("dnd 1")
    probe.fetch("国内=夏祭り,地震8;経済=円高")
    check(bus.quiet_then_count() == 7, "do not disturb, yet notified %r" % bus.notifies()[7:], s)
    probe.send("dnd 0")
    probe.fetch("国内=夏祭り,地震8,地震9;経済=円高")
    calls = bus.wait_for_notifies(8)
    check(calls[7][:2] == ("国内", "地震9"), "after do not disturb: %r" % calls[7:], s)

    # dunst reads markup in a body: a headline's own "<" and "&" reach it escaped.
    probe.fetch("国内=夏祭り,地震8,地震9,地震 <b>速報</b> & 続報;経済=円高")
    calls = bus.wait_for_notifies(9)
    check(calls[8][1] == "地震 &lt;b&gt;速報&lt;/b&gt; &amp; 続報",
          "the headline's markup reached the service as %r" % (calls[8][1],), s)
    s.screenshot("notifications")

    bus.stop_dunst()
    probe.wait_for("available 0")
    probe.send("quit")
    try:
        probe.process.wait(LIMIT)
    except subprocess.TimeoutExpired:
        raise E2EFailure("the probe did not end") from None
    check(probe.process.returncode == 0, "the probe ended with %r" % probe.process.returncode, s)
    check(probe.stderr().strip() == "", "the probe's stderr: %s" % probe.stderr(), s)


class NotifySession(Session):
    """No tray: the probe has no window."""

    def __init__(self, *args, **kwargs):
        super().__init__(*args, tray=False, **kwargs)


if __name__ == "__main__":
    sys.exit(run(test, NotifySession))
