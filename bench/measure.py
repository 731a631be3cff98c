#!/usr/bin/env python3
"""Steady cost and start-up of scrolling bars under X11, each run on a fresh Xvfb.

Runs the subjects given (moriwa, probe, tickr) alternately, ROUNDS rounds, and prints one line a
run and the medians. CPU time comes from /proc/<pid>/stat of the program and of the X server over
a steady window; peak RSS from VmHWM, private memory from smaps_rollup (Private_Clean +
Private_Dirty); exec to mapped bar from a MapNotify wait (x11probe wait-map), exec to the first
GET at the loopback portal, and exec to first headline from the first change of the bar's right
end, the 8 pixels left of the 7-pixel handle (x11probe wait-change): the headline's ink shows there
once it has scrolled past the handle and the bearing of its first glyph, at 1 pixel a tick.
Exec to the first drawn step ("step ms") is when the program placed its first caption on the bar,
as its own start-up trace tells (the moriwa.startup logging category, on the monotonic clock).
The subject moriwa-qt is the program with its drawing through Qt (MORIWA_TICKER_DRAWING=qt),
moriwa-before another build of it (--before), so that two builds alternate run by run, and
qt-floor (bench/qtfloor.cpp) an empty Qt Widgets window of the bar's size: its exec to mapped bar
is what Qt itself costs at that moment. Each run has no session bus, so that D-Bus clients (Qt's
accessibility bridge) start one of their own, unless --session-bus gives every run one bus, as a
desktop session has.
"""
import re
import argparse
import functools
import http.server
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime, stime


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def private_kb(pid):
    total = 0
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith(("Private_Clean:", "Private_Dirty:")):
                total += int(line.split()[1])
    return total


def dirty_kb(pid):
    """Private_Dirty alone: what the process wrote, whatever else maps the same libraries."""
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            if line.startswith("Private_Dirty:"):
                return int(line.split()[1])
    return 0


def stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class Xvfb:
    def __init__(self, display):
        self.display = display
        self.proc = subprocess.Popen(
            ["Xvfb", f":{display}", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = f"/tmp/.X11-unix/X{display}"
        end = time.monotonic() + 10
        while not os.path.exists(socket):
            if time.monotonic() > end or self.proc.poll() is not None:
                raise RuntimeError(f"Xvfb :{display} did not start")
            time.sleep(0.01)
        time.sleep(0.2)

    def close(self):
        stop(self.proc)


def x11probe(args, env, timeout):
    out = subprocess.run([ARGS.probe] + args, env=env, capture_output=True, text=True,
                         timeout=timeout + 5)
    return float(out.stdout) if out.returncode == 0 else None


def is_moriwa(name):
    return name.startswith("moriwa")


def first_step(folder):
    """The monotonic time of the first drawn step from the program's start-up trace, or None."""
    with open(os.path.join(folder, "stderr.txt"), errors="replace") as f:
        found = re.search(r"first caption placed at ([0-9.]+) s", f.read())
    return float(found.group(1)) if found else None


def subject_command(name, folder):
    if is_moriwa(name):
        program = ARGS.before if name == "moriwa-before" else ARGS.moriwa
        shutil.copy(program, os.path.join(folder, "moriwa"))
        with open(os.path.join(folder, "moriwa.ini"), "wb") as f:
            f.write(b"WindowLeft=0\r\nWindowTop=0\r\nWindowWidth=28800\r\n"
                    b"ScrollSpeed=%d\r\nScrollWidth=%d\r\n" % (ARGS.speed, ARGS.step))
            for line in ARGS.setting:  # options after the settings file's own lines
                f.write(line.encode() + b"\r\n")
        if ARGS.feeds_url:  # a sources file of many feeds, served by bench_feeds serve
            with open(os.path.join(folder, "moriwa.opml"), "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0" encoding="UTF-8"?>\n<opml version="2.0"><body>')
                for n in range(ARGS.feeds):
                    f.write(f'<outline type="rss" xmlUrl="{ARGS.feeds_url}/feed/{n}"/>')
                f.write('</body></opml>\n')
        elif ARGS.feed:  # a sources file of one feed, served from the portal's folder
            with open(os.path.join(folder, "moriwa.opml"), "w", encoding="utf-8") as f:
                f.write('<?xml version="1.0" encoding="UTF-8"?>\n<opml version="2.0"><body>'
                        f'<outline type="rss" xmlUrl="http://127.0.0.1:{ARGS.port}/{ARGS.feed}"/>'
                        '</body></opml>\n')
        return [os.path.join(folder, "moriwa")], "Moriwa"
    if name == "probe":
        return [ARGS.probe, "scroll", "1920", "21", "10", "3600"], "x11probe"
    if name == "qt-floor":
        return [ARGS.qt_floor], "qtfloor"
    if name == "tickr":
        # 9 ms a step of 1 pixel is the closest tickr comes to 100 px/s; it scrolls a text file of
        # the sample portal's length.
        text = os.path.join(folder, "headlines.txt")
        with open(text, "w") as f:
            f.write("  ".join(f"Headline number {n} of the sample front page" for n in range(10)))
        return ["tickr", "-delay=9", "-shiftsize=1", "-pauseonmouseover=n", "-win_x=0",
                "-win_y=0", "-win_w=1920", "-clock=n", "-windec=n", text], "*"
    raise ValueError(name)


def measure(name, round_no):
    display = ARGS.display
    xvfb = Xvfb(display)
    folder = tempfile.mkdtemp(prefix="moriwa-bench-")
    env = dict(os.environ, DISPLAY=f":{display}", XDG_RUNTIME_DIR=folder, HOME=folder)
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    if SessionBus.address:
        env["DBUS_SESSION_BUS_ADDRESS"] = SessionBus.address
    env.pop("WAYLAND_DISPLAY", None)
    env["QT_QPA_PLATFORM"] = "xcb"
    for assignment in ARGS.env:
        key, _, value = assignment.partition("=")
        env[key] = value
    if is_moriwa(name):
        env["QT_LOGGING_RULES"] = "moriwa.startup.info=true"
    if name == "moriwa-qt":
        env["MORIWA_TICKER_DRAWING"] = "qt"
    command, window = subject_command(name, folder)
    proc = None
    try:
        waiter = subprocess.Popen([ARGS.probe, "wait-map", window, "10"], env=env,
                                  stdout=subprocess.PIPE, text=True)
        time.sleep(0.05)
        Portal.gets.clear()
        start = time.monotonic()
        proc = subprocess.Popen(command, env=env, cwd=folder, stdout=subprocess.DEVNULL,
                                stderr=open(os.path.join(folder, "stderr.txt"), "w"))
        out, _ = waiter.communicate(timeout=15)
        mapped = (float(out) - start) * 1000 if waiter.returncode == 0 else None
        first = None
        if is_moriwa(name):
            changed = x11probe(["wait-change", "1905", "2", "8", "12", "0000c0", "10"], env, 10)
            first = (changed - start) * 1000 if changed else None
        time.sleep(ARGS.settle)
        if proc.poll() is not None:
            raise RuntimeError(f"{name} ended early: " +
                               open(os.path.join(folder, "stderr.txt")).read()[-2000:])
        p0, x0, t0 = cpu_seconds(proc.pid), cpu_seconds(xvfb.proc.pid), time.monotonic()
        time.sleep(ARGS.window)
        p1, x1, t1 = cpu_seconds(proc.pid), cpu_seconds(xvfb.proc.pid), time.monotonic()
        span = t1 - t0
        result = {
            "program": 100 * (p1 - p0) / span,
            "xserver": 100 * (x1 - x0) / span,
            "rss_mb": status_kb(proc.pid, "VmHWM") / 1024,
            "private_mb": private_kb(proc.pid) / 1024,
            "dirty_mb": dirty_kb(proc.pid) / 1024,
            "map_ms": mapped,
            "get_ms": (Portal.gets[0] - start) * 1000 if Portal.gets else None,
            "first_ms": first,
            "step_ms": None,
        }
        if is_moriwa(name) and first_step(folder):
            result["step_ms"] = (first_step(folder) - start) * 1000
        result["total"] = result["program"] + result["xserver"]
        if ARGS.smaps and is_moriwa(name):
            shutil.copy(f"/proc/{proc.pid}/smaps", os.path.join(ARGS.smaps, f"smaps-{name[7:] + '-' if name != 'moriwa' else ''}{round_no}"))
        return result
    finally:
        if proc:
            stop(proc)
        xvfb.close()
        shutil.rmtree(folder, ignore_errors=True)


def fmt(value, pattern):
    return "-" if value is None else format(value, pattern)


COLUMNS = [("total", "CPU %", ".2f"), ("program", "prog %", ".2f"), ("xserver", "X %", ".2f"),
           ("rss_mb", "RSS MB", ".1f"), ("private_mb", "priv MB", ".1f"),
           ("dirty_mb", "dirty MB", ".1f"), ("map_ms", "map ms", ".0f"),
           ("get_ms", "GET ms", ".0f"), ("step_ms", "step ms", ".0f"),
           ("first_ms", "1st ms", ".0f")]


def line(label, row):
    return f"{label:<14}" + "".join(f"{fmt(row.get(k), s):>9}" for k, _, s in COLUMNS)


def median_row(rows):
    out = {}
    for key, _, _ in COLUMNS:
        values = [r[key] for r in rows if r.get(key) is not None]
        out[key] = statistics.median(values) if values else None
    return out


class Portal(http.server.SimpleHTTPRequestHandler):
    """The sample portal on loopback; notes when each GET arrives."""
    gets = []

    def do_GET(self):
        Portal.gets.append(time.monotonic())
        super().do_GET()

    def log_message(self, *args):
        pass


class SessionBus:
    """One session bus for every run, as a desktop session has (--session-bus)."""
    address = None
    proc = None

    @classmethod
    def start(cls):
        cls.proc = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        cls.address = cls.proc.stdout.readline().strip()
        if not cls.address:
            raise RuntimeError("dbus-daemon gave no address")

    @classmethod
    def stop(cls):
        if cls.proc:
            stop(cls.proc)


def serve():
    handler = functools.partial(Portal, directory=ARGS.portal)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", ARGS.port), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    subjects = [s for s in ARGS.subjects.split(",") if s]
    if "tickr" in subjects and not shutil.which("tickr"):
        print("tickr is not installed: left out")
        subjects.remove("tickr")
    print(f"{'run':<14}" + "".join(f"{h:>9}" for _, h, _ in COLUMNS))
    if "moriwa-before" in subjects and not ARGS.before:
        raise SystemExit("the subject moriwa-before needs --before")
    if "qt-floor" in subjects and not os.path.exists(ARGS.qt_floor):
        print(f"{ARGS.qt_floor} is not built: qt-floor left out")
        subjects.remove("qt-floor")
    if ARGS.session_bus:
        SessionBus.start()
        print(f"session bus: {SessionBus.address}, one for every run")
    server = serve() if any(is_moriwa(s) for s in subjects) else None
    time.sleep(0.5)
    results = {s: [] for s in subjects}
    try:
        for round_no in range(1, ARGS.rounds + 1):
            for name in subjects:
                row = measure(name, round_no)
                results[name].append(row)
                print(line(f"{name} {round_no}", row), flush=True)
    finally:
        if server:
            server.shutdown()
        SessionBus.stop()
    print("medians")
    medians = {s: median_row(rows) for s, rows in results.items()}
    for name in subjects:
        print(line(name, medians[name]))
    if "probe" in medians and medians["probe"]["total"]:
        for other in subjects:
            if other != "probe":
                print(f"ratio {other}/probe (program + X server CPU): "
                      f"{medians[other]['total'] / medians['probe']['total']:.2f}")
    if "moriwa" in medians and "moriwa-qt" in medians and medians["moriwa"]["total"]:
        print(f"ratio moriwa-qt/moriwa (program + X server CPU): "
              f"{medians['moriwa-qt']['total'] / medians['moriwa']['total']:.2f}")


if __name__ == "__main__":
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--moriwa", help="the program (a copy that loads the loopback portal)")
    parser.add_argument("--probe", required=True, help="the x11probe binary")
    parser.add_argument("--before", help="another build of the program: the subject moriwa-before")
    parser.add_argument("--qt-floor", help="the qtfloor binary (default: beside the probe)")
    parser.add_argument("--session-bus", action="store_true",
                        help="one session bus for every run, as a desktop session has")
    parser.add_argument("--port", type=int, default=18931)
    parser.add_argument("--portal", default="data/sample-portal")
    parser.add_argument("--subjects", default="moriwa")
    parser.add_argument("--feed", help="path of a feed in the portal's folder: the program reads "
                        "a sources file of that one feed instead of the portal page")
    parser.add_argument("--feeds-url", help="address of a feed server (bench_feeds serve): the "
                        "program reads a sources file of --feeds feeds at <address>/feed/<n>")
    parser.add_argument("--feeds", type=int, default=1000, help="how many feeds --feeds-url has")
    parser.add_argument("--speed", type=int, default=10, help="Moriwa's ScrollSpeed, ms a tick")
    parser.add_argument("--step", type=int, default=15, help="Moriwa's ScrollWidth, twips")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--window", type=float, default=30)
    parser.add_argument("--settle", type=float, default=2)
    parser.add_argument("--display", type=int, default=72)
    parser.add_argument("--smaps", help="keep the program's smaps of each run in this folder")
    parser.add_argument("--env", action="append", default=[], help="KEY=VALUE for the subjects")
    parser.add_argument("--setting", action="append", default=[],
                        help="Key=Value: one more line of Moriwa's settings file")
    ARGS = parser.parse_args()
    ARGS.probe = os.path.abspath(ARGS.probe)
    ARGS.qt_floor = os.path.abspath(ARGS.qt_floor or os.path.join(os.path.dirname(ARGS.probe),
                                                                  "qtfloor"))
    if ARGS.moriwa:
        ARGS.moriwa = os.path.abspath(ARGS.moriwa)
    if ARGS.before:
        ARGS.before = os.path.abspath(ARGS.before)
    main()
