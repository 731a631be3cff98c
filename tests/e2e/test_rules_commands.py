#!/usr/bin/env python3
"""Headline rules from the command line, in the real program without a display:

- `--add-rule hide ＯＢＳＥＲＶＡＴＯＲＹ` (full-width, upper case) hides the Atom feed's
  "observatory" headline from `--list`; `--list --all` prints it with a fourth field `hide`, and
  the headlines of a notify and a highlight rule with `notify` and `highlight`; a rule looks
  only in the sources it names (a category named by its feed's title is found by a fetch);
- `--rules` numbers the rules as `--remove-rule` takes them; `--remove-rule 1` brings the
  headline back to `--list`;
- a refused rule (an invalid or catastrophic pattern, an unknown source, an unknown action)
  exits 1 with the reason and leaves the rules file as it was;
- a rule the file holds that this version cannot use is named on stderr and kept in the file,
  through a removal made beside a running bar (which holds no lock on the rules)."""

import json
import os
import subprocess
import sys

# The harness sits beside this file; no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from moriwa_e2e import check, run  # noqa: E402
from test_feeds import ATOM, ATOM_NAME, RSS, RSS_NAME, write_sources  # noqa: E402

COMMAND_LIMIT = 30
RULES = "moriwa-rules.json"
COMET = "A fictional observatory spots a comet"


def command(s, *args):
    env = {"PATH": "/usr/bin:/bin", "HOME": s.home, "LANG": "C.UTF-8", "TMPDIR": s.tmpdir}
    done = subprocess.run([s.binary, *args], env=env, cwd=s.home, capture_output=True,
                          timeout=COMMAND_LIMIT)
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def rules_bytes(s):
    path = os.path.join(s.program_dir, RULES)
    return open(path, "rb").read() if os.path.exists(path) else None


def listed(s, *args):
    status, out, err = command(s, "--list", *args)
    check(status == 0, "--list %s: status %d, %r" % (" ".join(args), status, err), s)
    return [line.split("\t") for line in out.splitlines()]


def check_refusals(s):
    before = rules_bytes(s)
    for args, reason in [
            (["--add-rule", "hide", "(a+)+$", "--regex"], "repeats within itself"),
            (["--add-rule", "hide", "(abc", "--regex"], "not a valid regular expression"),
            (["--add-rule", "hide", "x", "--source", "どこにもない"], "unknown source"),
            (["--add-rule", "delete", "x"], "unknown action"),
            (["--add-rule", "highlight", "x", "--colour", "red"], "not a colour")]:
        status, out, err = command(s, *args)
        print("%s: status %d, %r" % (" ".join(args), status, err))
        check(status == 1 and out == "" and reason in err and err.count("\n") == 1,
              "%s: status %d, stderr %r" % (args, status, err), s)
        check(rules_bytes(s) == before, "a refused rule changed the rules file", s)


def test(s):
    write_sources(s, [(RSS_NAME, RSS), ("", ATOM)])
    everything = listed(s)
    check(len(everything) == 7, "the two feeds list %d headlines" % len(everything), s)

    status, out, err = command(s, "--add-rule", "hide", "ＯＢＳＥＲＶＡＴＯＲＹ")
    print("--add-rule hide: status %d, %r %r" % (status, out, err))
    check(status == 0 and out.startswith("1\thide\tＯＢＳＥＲＶＡＴＯＲＹ\t"), "out %r" % out, s)
    # A category a feed names by its own title is found by a fetch.
    status, out, err = command(s, "--add-rule", "notify", "battery", "--source", ATOM_NAME)
    check(status == 0 and out.startswith("2\tnotify\tbattery\t"), "out %r, %r" % (out, err), s)
    # The rule looks only where it is told.
    status, out, err = command(s, "--add-rule", "highlight", "ﾄｹｲﾀﾞｲ", "--source", ATOM_NAME)
    check(status == 0, "out %r, %r" % (out, err), s)
    status, out, err = command(s, "--add-rule", "highlight", "時計台", "--source", RSS_NAME,
                               "--colour", "#00aa00", "--bold")
    check(status == 0 and out.startswith("4\thighlight\t時計台\t"), "out %r, %r" % (out, err), s)
    check_refusals(s)

    shown = listed(s)
    titles = [fields[1] for fields in shown]
    check(len(shown) == 6 and COMET not in titles, "--list with a hide rule: %r" % titles, s)
    every = listed(s, "--all")
    marked = {fields[1]: fields[3] for fields in every if len(fields) == 4}
    print("--list --all: %d lines, marked %r" % (len(every), marked))
    check(len(every) == 7 and marked == {COMET: "hide", "駅前広場に&新しい時計台": "highlight",
                                         "Imaginary battery lasts a year": "notify"},
          "--list --all marks %r" % marked, s)

    status, out, err = command(s, "--rules")
    lines = out.splitlines()
    check(status == 0 and len(lines) == 4 and lines[3].startswith("4\thighlight\t時計台\t")
          and lines[3].endswith("\t%s\t#00AA00 bold" % RSS_NAME), "--rules: %r" % out, s)

    # A rule of a newer version stays in the file and is named.
    document = json.loads(rules_bytes(s))
    document["rules"].insert(0, {"action": "mute", "words": "x"})
    with open(os.path.join(s.program_dir, RULES), "w", encoding="utf-8") as f:
        json.dump(document, f, ensure_ascii=False)
    status, out, err = command(s, "--rules")
    check(status == 0 and len(out.splitlines()) == 4 and "1 rule not used" in err,
          "--rules with a rule it cannot use: %r %r" % (out, err), s)

    bar = s.start_program("bar")
    s.wait_for_bar(bar)
    status, out, err = command(s, "--remove-rule", "1")
    check(status == 0 and out.startswith("removed\thide\t"), "--remove-rule: %r %r" % (out, err), s)
    check(json.loads(rules_bytes(s))["rules"][0] == {"action": "mute", "words": "x"},
          "the rule it cannot use left the file", s)
    # The listing names the rule it cannot use, as it names a source that fails.
    status, out, err = command(s, "--list")
    titles = [line.split("\t")[1] for line in out.splitlines()]
    check(COMET in titles, "the removed rule still hides: %r" % titles, s)
    check(status == 1 and "1 rule not used" in err, "--list: status %d, %r" % (status, err), s)
    status, out, err = command(s, "--remove-rule", "5")
    check(status == 1 and "numbered 1 to 3" in err, "--remove-rule 5: %r" % err, s)
    bar.end()


if __name__ == "__main__":
    sys.exit(run(test))
