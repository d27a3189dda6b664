#!/usr/bin/env python3
"""Writes what a run of the scenario prints, as scenario.txt gives it, for one build, runner and
engine build: every step as written, then those of its indented lines that apply to the run,
between the runners' start and end lines.

An indented line "[WHO ...] TEXT" applies when, for each kind of name among WHO (builds: bundled,
godot_cpp_debug, godot_cpp_release; runners: engine, host; engine builds: debug, release), the
run's own is one of them; a line without "[...]" applies to every run.
"""

import argparse
import pathlib
import sys

KINDS = {
    "build": ("bundled", "godot_cpp_debug", "godot_cpp_release"),
    "runner": ("engine", "host"),
    "target": ("debug", "release"),
}
START_LINE = "--- scenario ---"
END_LINE = "--- end ---"
SECTION = "[section "


def applies(who, run, where):
    for kind, names in KINDS.items():
        given = [name for name in who if name in names]
        if given and run[kind] not in given:
            return False
    unknown = [name for name in who if not any(name in names for names in KINDS.values())]
    if unknown:
        sys.exit(f"{where}: unknown name(s) {', '.join(unknown)}")
    return True


def expected(data, path, run, only, leave_out):
    lines = [START_LINE]
    section = ""
    taken = False  # whether the step these lines belong to is in the run
    for number, line in enumerate(data.splitlines(), 1):
        where = f"{path}:{number}"
        if not line.strip() or line.startswith("#"):
            continue
        if line[0] == " ":
            text = line.strip()
            if text.startswith("["):
                who, _, text = text[1:].partition("] ")
                if not applies(who.split(), run, where):
                    continue
            if taken:
                lines.append(text)
            continue
        if line.startswith(SECTION) and line.endswith("]"):
            section = line[len(SECTION):-1]
            continue
        taken = (not only or section == only) and (not leave_out or section != leave_out)
        if taken:
            lines.append(line)
    return lines + [END_LINE]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--data", required=True)
    parser.add_argument("--output", required=True)
    for kind, names in KINDS.items():
        parser.add_argument(f"--{kind}", required=True, choices=names)
    parser.add_argument("--only", help="the section to run alone")
    parser.add_argument("--leave-out", help="a section to leave out")
    options = parser.parse_args()
    path = pathlib.Path(options.data)
    run = {kind: getattr(options, kind) for kind in KINDS}
    lines = expected(path.read_text(), path.name, run, options.only, options.leave_out)
    pathlib.Path(options.output).write_text("".join(line + "\n" for line in lines))


if __name__ == "__main__":
    main()
