#!/usr/bin/env python3
"""The program leaves at once, even while a host-name lookup hangs. The copy built for the
portal's real address starts with a resolver that never answers (blockingresolver, loaded with
LD_PRELOAD, so no lookup leaves the machine): the first load waits on it. Exit through the menu
and SIGTERM each end the process with status 0 while the lookup still hangs, and a copy
started right after the exit comes up instead of being refused."""

import os
import shutil
import signal
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import E2EFailure, bar_settings, check, popup_menu, run  # noqa: E402

BAR_WIDTH = 800
# Far less than the resolver hangs (120 s): a program that waits for it cannot end in time.
EXIT_LIMIT = 20


def hanging_resolver_env():
    shim = os.environ.get("MORIWA_BLOCKING_RESOLVER")
    if not shim or not os.path.exists(shim):
        raise E2EFailure("MORIWA_BLOCKING_RESOLVER does not name the built blocking resolver")
    return {"LD_PRELOAD": shim}


def start(s, tag):
    program = s.start_program(tag, extra_env=hanging_resolver_env())
    bar = s.wait_for_bar(program)
    s.wait_for_tray_icon(program)
    return program, bar


def test(s):
    portal_binary = os.environ.get("MORIWA_PORTAL_BINARY")
    check(portal_binary and os.access(portal_binary, os.X_OK),
          "MORIWA_PORTAL_BINARY does not name the program built for the portal's address", s)
    # In the session's program folder, so that its settings are written there.
    shutil.copy2(portal_binary, s.binary)
    s.write_settings(bar_settings(BAR_WIDTH))
    program, bar = start(s, "menu-exit")
    _, menu = popup_menu(s, program, bar, "menu")
    s.key(menu, "x")
    status = s.wait_for_exit(program, EXIT_LIMIT)
    check(status == 0, "exit through the menu ended with status %d" % status, s)

    # Started the moment the first copy has gone: its lock must be gone with it.
    program, bar = start(s, "sigterm")
    os.kill(program.pid, signal.SIGTERM)
    status = s.wait_for_exit(program, EXIT_LIMIT)
    check(status == 0, "SIGTERM ended the program with status %d" % status, s)


if __name__ == "__main__":
    sys.exit(run(test))
