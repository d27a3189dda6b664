#!/usr/bin/env python3
"""Runs a GDScript SceneTree script headless in a Godot engine binary, in a fresh copy of a project.

The work folder is made anew: the project folder's files, the given addons/ folder beside them, and
.godot/extension_list.cfg listing every .gdextension file under addons/ (the engine loads only the
extensions that file lists). The engine's output is printed as it came; the exit status is the
engine's, or 1 when it printed a script error or was ended by a signal, 124 after the timeout.

With --expect FILE the engine's printing is also compared with FILE: from the line equal to the
file's first line to the line equal to its last, with the "at:" lines under error lines left out,
it must be the file's lines (else a diff is printed and the status is 1). Script errors are then
part of what is compared, not a failure of their own.
"""

import argparse
import difflib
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


def printing_differs(output, expect_path):
    """Prints a diff and returns True when the compared part of output is not the file's lines."""
    expected = pathlib.Path(expect_path).read_text().splitlines()
    lines = [line for line in output.splitlines() if not AT_LINE.match(line)]
    if expected and expected[0] in lines:
        lines = lines[lines.index(expected[0]):]
        if expected[-1] in lines:
            lines = lines[:lines.index(expected[-1]) + 1]
    if lines == expected:
        return False
    print(f"run_in_engine: the printing differs from {expect_path}:")
    sys.stdout.writelines(line + "\n" for line in difflib.unified_diff(
        expected, lines, "expected", "printed", lineterm=""))
    return True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--engine", required=True)
    parser.add_argument("--project", required=True, help="the project folder to copy")
    parser.add_argument("--addons", help="an addons/ folder to copy into the project")
    parser.add_argument("--work", required=True, help="the folder to run in (made anew)")
    parser.add_argument("--script", help="res:// path of a SceneTree script (else the main scene)")
    parser.add_argument("--timeout", type=float, default=60)
    parser.add_argument("--expect", help="a file with the printing expected (see above)")
    parser.add_argument("engine_args", nargs="*", help="more arguments for the engine")
    options = parser.parse_args()

    work = pathlib.Path(options.work)
    prepare(pathlib.Path(options.project), pathlib.Path(options.addons) if options.addons else None,
            work)
    command = [options.engine, "--headless", "--path", str(work)]
    if options.script:
        command += ["--script", options.script]
    command += options.engine_args
    print("+", " ".join(command), flush=True)
    try:
        run = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=options.timeout, env=dict(os.environ, LC_ALL="C"))
    except subprocess.TimeoutExpired as expired:
        sys.stdout.write((expired.stdout or b"").decode("utf-8", "replace"))
        print(f"run_in_engine: no end after {options.timeout:g} s")
        return 124
    output = run.stdout.decode("utf-8", "replace")
    sys.stdout.write(output)
    if run.returncode < 0:
        print(f"run_in_engine: the engine was ended by signal {-run.returncode}")
        return 1
    if options.expect and printing_differs(output, options.expect):
        return 1
    if "SCRIPT ERROR:" in output and run.returncode == 0 and not options.expect:
        print("run_in_engine: a script error, though the exit status is 0")
        return 1
    return run.returncode


if __name__ == "__main__":
    sys.exit(main())
