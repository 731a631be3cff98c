#!/usr/bin/env python3
"""The bar at a screen edge, on a desktop of two monitors managed by openbox. Without the option
the bar is the free bar it always was, reserving nothing, and its settings file keeps its
sixteen lines. Docked at the top of the second monitor, the bar spans that monitor at its top
edge, reserves its own height there (not the open list's), and a maximised window on that
monitor starts below it; choosing なし in the settings dialog puts the free bar back at its place
and gives the space back. Docked at the bottom (and on top of other windows), the list opens
upwards and stays on the monitor; a full-screen window on that monitor hides the bar, and its
end, or another window becoming active, brings the bar back; one on the other monitor leaves
the bar alone. Beside a tray panel (tint2) with a strut of its own at the same bottom edge, the
docked bar stands on the panel, its tray icon in sight there, a second bar docked there stands
on the first, and the bar follows the panel as it grows, goes away and comes back. The bar
follows its monitor through a new resolution, docks on the primary monitor while its own is
gone and goes back when it returns. The settings file keeps the sixteen lines and the dock keys
after them. With MORIWA_DOCK_SCREENSHOTS naming a folder, the
docked bar's screenshots go there (docs/docked-top.png, docs/docked-bottom.png)."""

import os
import sys
import time

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from docking_e2e import run_docked  # noqa: E402
from moriwa_e2e import (MENU_BACKGROUND_X, SETTINGS_KEYS, TWIPS_PER_PIXEL,  # noqa: E402
                        bar_settings, check, exit_by_menu, parse_settings)

# Where the drop-down button is: at the bar's left end.
BUTTON_X = 5
# Where to keep screenshots of the docked bar for the documentation (empty: nowhere).
DOCS = os.environ.get("MORIWA_DOCK_SCREENSHOTS", "")
DOCS_SETTLE = 4
OTHER_SCREEN_SETTLE = 0.5  # long enough for the bar to have hidden, were it to
# The tray panel beside the bottom dock, as it starts and once it grows.
PANEL_HEIGHT = 24
GROWN_PANEL_HEIGHT = 40
STACK_SETTLE = 1  # long enough for two bars to climb over each other, were they to


def full_workarea(s):
    right = max(m.x + m.width for m in s.monitors)
    bottom = max(m.y + m.height for m in s.monitors)
    return (0, 0, right, bottom)


def free_bar_reserves_nothing(s):
    left, right = s.monitors
    client = s.start_client("client", right)
    before = s.maximise(client)
    s.write_settings(bar_settings(400, WindowLeft=(right.x + 100) * TWIPS_PER_PIXEL,
                                   WindowTop=200 * TWIPS_PER_PIXEL))
    program = s.start_program("free")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    s.screenshot("free")
    check(s.window_property(bar, "_NET_WM_STRUT_PARTIAL") is None
          and s.window_property(bar, "_NET_WM_STRUT") is None,
          "the free bar reserves a strip", s)
    check("_NET_WM_WINDOW_TYPE_DOCK" not in s.atoms(bar, "_NET_WM_WINDOW_TYPE"),
          "the free bar is a dock window", s)
    check(s.workarea() == full_workarea(s), "the work area is %s" % (s.workarea(),), s)
    check(s.geometry(client) == before, "the maximised window moved from %s to %s"
          % (before, s.geometry(client)), s)
    exit_by_menu(s, program, bar)
    pairs = parse_settings(s.settings_text())
    check(tuple(k for k, _ in pairs) == SETTINGS_KEYS,
          "the settings file has the keys %s" % [k for k, _ in pairs], s)
    s.end_client(client)


def docked_settings(s, edge, screen, **extra):
    # A free place on the first monitor, as a bar that was moved there before it was docked.
    pairs = bar_settings(400, WindowLeft=60 * TWIPS_PER_PIXEL, WindowTop=300 * TWIPS_PER_PIXEL,
                         **extra)
    return pairs + [("Dock", edge), ("DockScreen", screen.name)]


def keep_for_docs(s, name, monitor):
    """The monitor's part of the screen, for the documentation when MORIWA_DOCK_SCREENSHOTS
    names a folder."""
    if DOCS:
        time.sleep(DOCS_SETTLE)  # a headline on the bar, not the fetching notice
    shot = s.screenshot(name)
    if DOCS:
        s.xtool("convert", shot, "-crop", "%dx%d+%d+%d" % (monitor.width, monitor.height,
                                                          monitor.x, monitor.y),
                "+repage", os.path.join(DOCS, "docked-%s.png" % name))


def docked_top(s):
    left, right = s.monitors
    client = s.start_client("client", right)
    free = s.maximise(client)
    s.write_settings(docked_settings(s, "Top", right))
    program = s.start_program("top")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    geometry = s.wait_for_geometry(bar, lambda g: (g.x, g.y, g.width) == (right.x, right.y,
                                                                           right.width),
                                   "the bar to span the top edge of %s" % right.name)
    height = geometry.height
    check("_NET_WM_WINDOW_TYPE_DOCK" in s.atoms(bar, "_NET_WM_WINDOW_TYPE"),
          "the docked bar is no dock window: %s" % s.atoms(bar, "_NET_WM_WINDOW_TYPE"), s)
    strut = s.cardinals(bar, "_NET_WM_STRUT_PARTIAL")
    check(strut == [0, 0, height, 0, 0, 0, 0, 0, right.x, right.x + right.width - 1, 0, 0],
          "the bar %s reserves %s" % (geometry, strut), s)
    below = s.wait_for_geometry(client, lambda g: g.y >= free.y + height,
                                "the maximised window to start below the bar")
    check(below.height <= free.height - height, "the maximised window %s still reaches as far "
          "down as %s" % (below, free), s)
    keep_for_docs(s, "top", right)
    undock(s, program, bar)
    s.wait_for_geometry(bar, lambda g: (g.x, g.y, g.width) == (60, 300, 400),
                        "the free bar to come back at its place")
    s.wait_for_geometry(client, lambda g: g == free,
                        "the maximised window to have its space back once the bar is undocked")
    check(s.window_property(bar, "_NET_WM_STRUT_PARTIAL") is None
          and "_NET_WM_WINDOW_TYPE_DOCK" not in s.atoms(bar, "_NET_WM_WINDOW_TYPE"),
          "the undocked bar still reserves %s" % s.window_property(bar, "_NET_WM_STRUT_PARTIAL"),
          s)
    exit_by_menu(s, program, bar, "menu-exit-top")
    # The chosen screen stays chosen for the next docking.
    pairs = parse_settings(s.settings_text())
    check(pairs[16:] == [("DockScreen", right.name)] and pairs[0] == ("WindowLeft", "900"),
          "after undocking the settings file has %s" % pairs, s)
    s.end_client(client)


def undock(s, program, bar):
    """Chooses なし under "画面の端に固定" in the settings dialog and confirms it."""
    # Not popup_menu: Qt keeps a menu off the reserved strip, so it opens below the pointer.
    known = set(s.top_level_windows(pid=program.pid))
    s.click(bar, MENU_BACKGROUND_X, s.geometry(bar).height // 2, button=3)
    menu = s.wait_for_new_window(program, known)
    s.key(menu, "c")
    dialog = s.wait_for_window("設定", pid=program.pid)
    # From the tab strip: the last tab, then past its four boxes and the opacity to the dock
    # edge, one item up (上 to なし), and Enter for the default button.
    s.key(dialog, "Right", "Right", "Right", *["Tab"] * 6, "Up")
    s.screenshot("undock-dialog", dialog)
    s.key(dialog, "Return")
    s.wait_until("the dialog to close", lambda: not s.is_viewable(dialog))


def docked_bottom(s):
    left, right = s.monitors
    client = s.start_client("client-bottom", right)
    free = s.maximise(client)
    s.write_settings(docked_settings(s, "Bottom", right, View="Top"))
    program = s.start_program("bottom")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    closed = s.wait_for_geometry(
        bar, lambda g: (g.x, g.width, g.y + g.height) == (right.x, right.width,
                                                          right.y + right.height),
        "the bar to span the bottom edge of %s" % right.name)
    strut = s.cardinals(bar, "_NET_WM_STRUT_PARTIAL")
    root_bottom = max(m.y + m.height for m in s.monitors)
    reserved = root_bottom - (right.y + right.height) + closed.height
    check(strut == [0, 0, 0, reserved, 0, 0, 0, 0, 0, 0, right.x, right.x + right.width - 1],
          "the bar %s reserves %s" % (closed, strut), s)
    s.wait_for_geometry(client, lambda g: g.y + g.height <= closed.y,
                        "the maximised window to end above the bar")
    keep_for_docs(s, "bottom", right)
    s.click(bar, BUTTON_X, closed.height // 2)
    opened = s.wait_for_geometry(bar, lambda g: g.height > closed.height,
                                 "the list to open")
    check(opened.y + opened.height == closed.y + closed.height and opened.y >= right.y,
          "the open list %s does not grow upwards from the bar %s on %s"
          % (opened, closed, right), s)
    check(s.cardinals(bar, "_NET_WM_STRUT_PARTIAL") == strut,
          "the open list reserves %s" % s.cardinals(bar, "_NET_WM_STRUT_PARTIAL"), s)
    s.screenshot("bottom-open")
    s.click(bar, BUTTON_X, opened.height - closed.height // 2)
    s.wait_for_geometry(bar, lambda g: g == closed, "the list to close again")

    # A full-screen window on the other monitor leaves the bar alone.
    other = s.start_client("client-other", left)
    s.activate(other)
    s.full_screen(other)
    time.sleep(OTHER_SCREEN_SETTLE)
    check(s.is_viewable(bar), "a full-screen window on %s hid the bar" % left.name, s)
    # One on the bar's monitor hides the bar; its end brings the bar back, and so does another
    # window becoming active.
    s.activate(client)
    s.full_screen(client)
    s.wait_until("the bar to hide for the full-screen window", lambda: not s.is_viewable(bar))
    s.full_screen(client, False)
    s.wait_until("the bar to come back after full screen", lambda: s.is_viewable(bar))
    s.full_screen(client)
    s.wait_until("the bar to hide again", lambda: not s.is_viewable(bar))
    s.activate(other)
    s.wait_until("the bar to come back when another window is active",
                 lambda: s.is_viewable(bar))
    s.full_screen(client, False)
    s.end_client(other)
    s.wait_until("the bar to stay once the full screen is over", lambda: s.is_viewable(bar))
    exit_by_menu(s, program, bar, "menu-exit-bottom")
    pairs = parse_settings(s.settings_text())
    check(tuple(k for k, _ in pairs) == SETTINGS_KEYS + ("Dock", "DockScreen")
          and pairs[16:] == [("Dock", "Bottom"), ("DockScreen", right.name)],
          "the settings file ends %s" % pairs[16:], s)
    s.end_client(client)


def at_the_bottom(s, bar, monitor, kept, what):
    """The bar's geometry once it spans monitor's width and ends where the strip of kept pixels
    at its bottom edge begins, after checking that its strut reaches from the root window's
    bottom edge over that strip to the bar's top."""
    bottom = monitor.y + monitor.height - kept
    geometry = s.wait_for_geometry(
        bar, lambda g: (g.x, g.width, g.y + g.height) == (monitor.x, monitor.width, bottom), what)
    root_bottom = max(m.y + m.height for m in s.monitors)
    reserved = root_bottom - bottom + geometry.height
    expected = [0, 0, 0, reserved, 0, 0, 0, 0, 0, 0, monitor.x, monitor.x + monitor.width - 1]
    s.wait_until("the bar %s to reserve %s" % (geometry, expected),
                 lambda: s.cardinals(bar, "_NET_WM_STRUT_PARTIAL") == expected,
                 details=lambda: "it reserves %s" % s.cardinals(bar, "_NET_WM_STRUT_PARTIAL"))
    return geometry


def beside_a_panel(s):
    """A tray panel with its own strut at the bottom of the second monitor: the bar docked at
    that edge stands on it, never over it, its own tray icon in sight in the panel, and follows
    the panel as it grows, goes away and comes back."""
    left, right = s.monitors
    s.start_panel(2, PANEL_HEIGHT)
    panel = s.wait_for_panel(right, PANEL_HEIGHT)
    client = s.start_client("client-panel", right)
    s.maximise(client)
    s.write_settings(docked_settings(s, "Bottom", right))
    program = s.start_program("panel")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    closed = at_the_bottom(s, bar, right, PANEL_HEIGHT, "the bar to stand on the panel")
    icons = s.wait_until("the bar's tray icon to show in the panel",
                         lambda: s.panel_icons_of(panel, program.pid))
    icon = s.geometry(icons[0])
    check(icon.y >= closed.y + closed.height, "the tray icon %s lies under the bar %s"
          % (icon, closed), s)
    s.wait_for_geometry(client, lambda g: g.y + g.height <= closed.y,
                        "the maximised window to end above the bar")
    s.screenshot("beside-panel")
    stacks_on_the_bar(s, bar, closed, right)
    s.resize_panel(2, GROWN_PANEL_HEIGHT)
    s.wait_for_panel(right, GROWN_PANEL_HEIGHT)
    at_the_bottom(s, bar, right, GROWN_PANEL_HEIGHT, "the bar to follow the panel as it grows")
    s.screenshot("beside-grown-panel")
    s.end_panel()
    at_the_bottom(s, bar, right, 0, "the bar to take the edge once the panel is gone")
    # A panel that starts after the bar (as at a login) takes its edge back from it.
    s.start_panel(2, PANEL_HEIGHT)
    s.wait_for_panel(right, PANEL_HEIGHT)
    at_the_bottom(s, bar, right, PANEL_HEIGHT, "the bar to stand on the panel started after it")
    exit_by_menu(s, program, bar, "menu-exit-panel")
    s.end_client(client)


def stacks_on_the_bar(s, bar, closed, monitor):
    """A second copy of the program, docked at the same edge, stands on the first bar, and both
    stay where they are; the first keeps its place when the second ends."""
    second = s.copy_program("second", docked_settings(s, "Bottom", monitor))
    program = s.start_program("panel-second", binary=second)
    other = s.wait_for_bar(program)
    stacked = s.wait_for_geometry(
        other, lambda g: (g.x, g.width, g.y + g.height) == (monitor.x, monitor.width, closed.y),
        "the second bar to stand on the first")
    time.sleep(STACK_SETTLE)
    check(s.geometry(bar) == closed and s.geometry(other) == stacked,
          "the stacked bars moved on: %s and %s, not %s and %s"
          % (s.geometry(bar), s.geometry(other), closed, stacked), s)
    s.screenshot("beside-panel-stacked")
    exit_by_menu(s, program, other, "menu-exit-second")
    time.sleep(STACK_SETTLE)
    check(s.geometry(bar) == closed, "the first bar moved to %s when the second ended"
          % (s.geometry(bar),), s)


def spans(s, bar, monitor, what):
    return s.wait_for_geometry(bar, lambda g: (g.x, g.y, g.width) == (monitor.x, monitor.y,
                                                                       monitor.width), what)


def follows_its_screen(s):
    """A new resolution, the monitor gone (the bar on the primary one meanwhile), and back."""
    left, right = s.monitors
    s.write_settings(docked_settings(s, "Top", right))
    program = s.start_program("follows")
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    spans(s, bar, right, "the bar to dock on %s" % right.name)
    s.xtool("xrandr", "--addmode", right.name, "1024x768")
    s.xtool("xrandr", "--output", right.name, "--mode", "1024x768")
    spans(s, bar, right._replace(width=1024, height=768), "the bar to take the new width")
    s.xtool("xrandr", "--output", right.name, "--off")
    spans(s, bar, left, "the bar to dock on the primary monitor while its own is gone")
    s.xtool("xrandr", "--output", right.name, "--mode", "%dx%d" % (right.width, right.height),
            "--pos", "%dx%d" % (right.x, right.y))
    spans(s, bar, right, "the bar to go back to its monitor")
    exit_by_menu(s, program, bar, "menu-exit-follows")
    check(parse_settings(s.settings_text())[16:] == [("Dock", "Top"), ("DockScreen", right.name)],
          "the monitor's coming and going changed the settings", s)


def scaled(s):
    """Under a scale factor the strut and the place are in the X server's pixels."""
    left, right = s.monitors
    s.write_settings(docked_settings(s, "Top", right))
    program = s.start_program("scaled", extra_env={"QT_SCALE_FACTOR": "2"})
    bar = s.wait_for_bar(program)
    s.wait_for_get("/")
    geometry = spans(s, bar, right, "the scaled bar to span %s" % right.name)
    strut = s.cardinals(bar, "_NET_WM_STRUT_PARTIAL")
    check(strut == [0, 0, geometry.height, 0, 0, 0, 0, 0, right.x, right.x + right.width - 1, 0,
                    0], "the scaled bar %s reserves %s" % (geometry, strut), s)
    exit_by_menu(s, program, bar, "menu-exit-scaled")


def starts_aside(s):
    """Started while a full-screen window is active on its monitor, the bar stays out of sight
    until the full screen ends."""
    left, right = s.monitors
    client = s.start_client("client-full", right)
    s.activate(client)
    s.full_screen(client)
    s.write_settings(docked_settings(s, "Top", right))
    program = s.start_program("aside")
    s.wait_for_get("/")

    def bar():
        windows = s.top_level_windows(pid=program.pid, name="Moriwa", visible=False)
        return windows[0] if windows else None
    window = s.wait_until("the bar window to exist", bar)
    time.sleep(OTHER_SCREEN_SETTLE)
    s.wait_until("the bar to stay hidden for the full-screen window",
                 lambda: not s.is_viewable(window))
    s.full_screen(client, False)
    s.wait_until("the bar to show once the full screen ends", lambda: s.is_viewable(window))
    s.end_client(client)
    exit_by_menu(s, program, window, "menu-exit-aside")


def test(s):
    s.require_panel()
    free_bar_reserves_nothing(s)
    docked_top(s)
    docked_bottom(s)
    beside_a_panel(s)
    scaled(s)
    starts_aside(s)
    follows_its_screen(s)


if __name__ == "__main__":
    sys.exit(run_docked(test))
