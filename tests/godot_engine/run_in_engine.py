#!/usr/bin/env python3
"""Runs a GDScript SceneTree script headless in a Godot engine binary, in a fresh copy of a project.

The work folder is made anew: the project folder's files, the given addons/ folder beside them, and
.godot/extension_list.cfg listing every .gdextension file under addons/ (the engine loads only the
extensions that file lists). The engine's output is printed as it came; the exit status is the
engine's, or 1 when it printed a script error or was ended by a signal, 124 after the timeout.

With --expect FILE the engine's printing is also compared with FILE: from the line equal to the
file's first line to the line equal to its last, with the "at:" lines under error lines left out,
it must be the file's lines (else a diff is printed and the status is 1). Script errors are then
part of what is compared, not a failure of their own. With --expect-tags TAGS (comma-separated)
a line of the file written "@tag,tag: text" is the line "text" when one of its tags is in TAGS and
no line otherwise, so that one file holds what every variant prints.

With --forbid REGEX (repeatable), a line of the engine's printing that the regular expression
finds fails the run (status 1), except in the part that --expect compares, where the file says
what may be there.

With --api-expect FILE the engine first dumps its API, documentation included
(--dump-extension-api-with-docs, the editor build only), in the work folder: each class of FILE's
"classes" list (JSON) must be the dump's entry of that name, as it stands, and no class of its
"absent_classes" list may be in the dump. Its printing is shown and searched as --forbid says.

The engine's home folders (XDG_CONFIG_HOME, XDG_DATA_HOME, XDG_CACHE_HOME: its settings, logs and
caches) are .godot/home/ in the work folder, so that runs leave nothing behind and share nothing.
"""

import argparse
import difflib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys


def prepare(project, addons, work):
    if work.exists():
        shutil.rmtree(work)
    shutil.copytree(project, work, ignore=shutil.ignore_patterns(".godot"))
    if addons is not None:
        shutil.copytree(addons, work / "addons", dirs_exist_ok=True)
    extensions = sorted(p.relative_to(work).as_posix() for p in (work / "addons").rglob("*.gdextension")) \
        if (work / "addons").is_dir() else []
    (work / ".godot").mkdir(exist_ok=True)
    (work / ".godot" / "extension_list.cfg").write_text("".join(f"res://{e}\n" for e in extensions))


# The line under an error line that says where in the engine's (or a script's) code it was raised.
AT_LINE = re.compile(r"^\s+at: ")


# A line of an expected file that only some runs print: "@tag,tag: text".
TAGGED_LINE = re.compile(r"^@([\w,]+): ?(.*)$")


def expected_lines(expect_path, tags):
    """The lines of the expected file, those of other tags left out when tags are given."""
    lines = pathlib.Path(expect_path).read_text().splitlines()
    if tags is None:
        return lines
    kept = []
    for line in lines:
        tagged = TAGGED_LINE.match(line)
        if not tagged:
            kept.append(line)
        elif set(tagged.group(1).split(",")) & tags:
            kept.append(tagged.group(2))
    return kept


def compared_span(lines, expected):
    """Where the compared part of lines begins and ends (an end index past it)."""
    start, end = 0, len(lines)
    if expected and expected[0] in lines:
        start = lines.index(expected[0])
        if expected[-1] in lines[start:]:
            end = lines.index(expected[-1], start) + 1
    return start, end


def printing_differs(lines, expected, expect_path):
    """Prints a diff and returns True when the compared part of lines is not the expected lines."""
    start, end = compared_span(lines, expected)
    if lines[start:end] == expected:
        return False
    print(f"run_in_engine: the printing differs from {expect_path}:")
    sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
        expected, lines[start:end], "expected", "printed", lineterm=""))
    return True


def forbidden_lines(lines, patterns):
    """Prints and returns whether any of lines matches one of the patterns."""
    found = False
    for line in lines:
        for pattern in patterns:
            if pattern.search(line):
                print(f"run_in_engine: a forbidden line ({pattern.pattern}): {line}")
                found = True
    return found


def run_engine(command, timeout, env):
    """Runs the engine and prints its output; returns the exit status and the output, or None and
    the output after the timeout."""
    print("+", " ".join(command), flush=True)
    try:
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=timeout, env=env)
    except subprocess.TimeoutExpired as expired:
        output = (expired.stdout or b"").decode("utf-8", "replace")
        sys.stdout.write(output)
        print(f"run_in_engine: no end after {timeout:g} s")
        return None, output
    output = run.stdout.decode("utf-8", "replace")
    sys.stdout.write(output)
    if run.returncode < 0:
        print(f"run_in_engine: the engine was ended by signal {-run.returncode}")
    return run.returncode, output


def api_differs(work, expect_path):
    """Prints what differs and returns True when the dumped API is not what the file says."""
    expected = json.loads(pathlib.Path(expect_path).read_text())
    dump = work / "extension_api.json"
    if not dump.is_file():
        print(f"run_in_engine: the engine wrote no {dump}")
        return True
    classes = {entry["name"]: entry for entry in json.loads(dump.read_text())["classes"]}
    differs = False
    for entry in expected.get("classes", []):
        dumped = classes.get(entry["name"])
        if dumped == entry:
            continue
        differs = True
        print(f"run_in_engine: the API dump's class {entry['name']} differs from {expect_path}:")
        sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
            json.dumps(entry, indent=1).splitlines(),
            json.dumps(dumped, indent=1).splitlines(), "expected", "dumped", lineterm=""))
    for name in expected.get("absent_classes", []):
        if name in classes:
            differs = True
            print(f"run_in_engine: the API dump has the class {name}, which should be absent")
    return differs


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--project", required=True, help="the project folder to copy")
    parser.add_argument("--addons", help="an addons/ folder to copy into the project")
    parser.add_argument("--work", required=True, help="the folder to run in (made anew)")
    parser.add_argument("--script", help="res:// path of a SceneTree script (else the main scene)")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--expect", help="a file with the printing expected (see above)")
    parser.add_argument("--expect-tags", help="the tags of this run's lines in the --expect file")
    parser.add_argument("--forbid", action="append", default=[], metavar="REGEX",
                        help="a line that the engine may not print (see above)")
    parser.add_argument("--api-expect", help="a JSON file with classes of the API dump (see above)")
    parser.add_argument("engine_args", nargs="*", help="more arguments for the engine")
    options = parser.parse_args()

    work = pathlib.Path(options.work)
    prepare(pathlib.Path(options.project), pathlib.Path(options.addons) if options.addons else None,
            work)
    home = work / ".godot" / "home"
    env = dict(os.environ, LC_ALL="C", XDG_CONFIG_HOME=str(home / "config"),
               XDG_DATA_HOME=str(home / "data"), XDG_CACHE_HOME=str(home / "cache"))
    forbidden = [re.compile(pattern) for pattern in options.forbid]
    engine = [options.engine, "--headless", "--path", str(work)]

    if options.api_expect:
        status, output = run_engine(engine + ["--dump-extension-api-with-docs"], options.timeout,
                                    env)
        if status is None:
            return 124
        if status != 0:
            print(f"run_in_engine: the API dump ended with status {status}")
            return 1
        if api_differs(work, options.api_expect) | forbidden_lines(output.splitlines(),
                                                                   forbidden):
            return 1

    command = list(engine)
    if options.script:
        command += ["--script", options.script]
    command += options.engine_args
    status, output = run_engine(command, options.timeout, env)
    if status is None:
        return 124
    if status < 0:
        return 1
    lines = [line for line in output.splitlines() if not AT_LINE.match(line)]
    if options.expect:
        tags = set(options.expect_tags.split(",")) if options.expect_tags is not None else None
        expected = expected_lines(options.expect, tags)
        differs = printing_differs(lines, expected, options.expect)
        start, end = compared_span(lines, expected)
        if forbidden_lines(lines[:start] + lines[end:], forbidden) or differs:
            return 1
    elif forbidden_lines(lines, forbidden):
        return 1
    if "SCRIPT ERROR:" in output and status == 0 and not options.expect:
        print("run_in_engine: a script error, though the exit status is 0")
        return 1
    return status


if __name__ == "__main__":
    sys.exit(main())
