#!/usr/bin/env python3
"""The sweep's judge on outcomes made up for it: what it lets pass and what it calls a fault."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import sweep  # noqa: E402

PREFIX = "orvane-vm: "
HOST = "ERROR: "
NORMAL = (1, b"a\nb\n", b"prog.orv:2: warning\n")

# (what, outcome, passes)
CASES = [
    ("the normal outcome", NORMAL, True),
    ("nothing printed, then the line", (2, b"", b"orvane-vm: out of memory\n"), True),
    ("with context", (2, b"a\n", b"orvane-vm: out of memory while loading the plug-in\n"), True),
    ("the engine's report first",
     (2, b"a\nb\n", b"prog.orv:2: warning\nERROR: f: out of memory.\norvane-vm: out of memory\n"),
     True),
    ("a signal", (-6, b"", b""), False),
    ("a hang", ("hang", b"", b""), False),
    ("a false success", (0, b"a\n", b""), False),
    ("exit status 1 with lines missing", (1, b"a\n", b"prog.orv:2: warning\n"), False),
    ("a lost line", (2, b"b\n", b"orvane-vm: out of memory\n"), False),
    ("half a line", (2, b"a\nb", b"orvane-vm: out of memory\n"), False),
    ("no message", (2, b"a\n", b""), False),
    ("another message", (2, b"", b"orvane-vm: cannot open 'x': No such file or directory\n"), False),
    ("a message without its line feed", (2, b"", b"orvane-vm: out of memory"), False),
    ("two messages", (2, b"", b"orvane-vm: out of memory\norvane-vm: out of memory\n"), False),
    ("an engine line with another cause",
     (2, b"", b"ERROR: No builtin method String.\norvane-vm: out of memory\n"), False),
    ("a line after the message", (2, b"", b"orvane-vm: out of memory\nERROR: f: out of memory.\n"),
     False),
]


def main():
    failures = 0
    for what, outcome, passes in CASES:
        verdict = sweep.judge(outcome, NORMAL, PREFIX, HOST)
        if (verdict is None) != passes:
            failures += 1
            print(f"FAIL {what}: judged {verdict!r}")
        else:
            print(f"ok   {what}: {verdict or 'passes'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
