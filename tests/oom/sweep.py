#!/usr/bin/env python3
"""Runs a command once per allocation point with the failing allocator preloaded.

The command is first run without failures to count its allocations and record its normal outcome
(standard output, standard error, exit status). Then it is run once for every allocation point N,
with the N-th allocation failing (or every allocation from the N-th on, with --following). Each run
must end in one of two ways:

- normal: exactly the normal outcome (the failure was absorbed, or retried, without a trace);
- clean failure: exit status 2, standard output a prefix of the normal output (whole lines), and
  standard error a prefix of the normal standard error (whole lines), then only lines in which the
  engine stand-in reports the failed allocation ("ERROR: ... memory ..."), then exactly one last
  line that starts with the given prefix followed by "out of memory".

Anything else (a signal, a hang, another status, a lost or changed line, a second message, a success
with a different output) is a fault, and the sweep lists the first ones and fails. With
--dlopen-aborts-out-of-reach, std::terminate in a run where an allocation failed inside dlopen (a
library's static initialisers threw std::bad_alloc there, where no caller can catch it) is counted
apart, as out of reach. With --emulator (a cross build's programs under qemu-user), the command runs
behind the emulator and the allocator is preloaded into the emulated program only (qemu's -E), not
into the emulator itself.
"""

import argparse
import collections
import concurrent.futures
import os
import re
import signal
import subprocess
import sys
import tempfile
import time


def run(command, shim, fail_at, following, timeout, report_dir, emulator):
    report = os.path.join(report_dir, f"report-{fail_at}")
    env = dict(os.environ)
    if emulator:
        command = emulator + ["-E", f"LD_PRELOAD={shim}"] + command
    else:
        env["LD_PRELOAD"] = shim
    env["ORVANE_FAIL_ALLOCATION"] = str(fail_at)
    env["ORVANE_FAIL_FOLLOWING"] = "1" if following else "0"
    env["ORVANE_ALLOCATION_REPORT"] = report
    try:
        done = subprocess.run(command, env=env, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout)
        outcome = (done.returncode, done.stdout, done.stderr)
    except subprocess.TimeoutExpired as expired:
        outcome = ("hang", expired.stdout or b"", expired.stderr or b"")
    counted, failed, failed_in_dlopen = None, None, None
    try:
        with open(report, encoding="ascii") as text:
            counted, failed, failed_in_dlopen = (int(field) for field in text.read().split())
        os.unlink(report)
    except (OSError, ValueError):
        pass
    return outcome, counted, failed, failed_in_dlopen


def is_prefix_by_lines(part, whole):
    return whole.startswith(part) and (part == b"" or part.endswith(b"\n"))


def judge(outcome, normal, prefix, host_prefix):
    """None when the outcome is normal or a clean failure, else what is wrong with it."""
    status, out, err = outcome
    if outcome == normal:
        return None
    if status == "hang":
        return "hangs"
    if isinstance(status, int) and status < 0:
        return f"killed by signal {-status}"
    if status != 2:
        return f"exit status {status} with an output that differs from the normal one"
    if not is_prefix_by_lines(out, normal[1]):
        return "standard output is not a prefix of the normal output (a lost or changed line)"
    lines = err.splitlines(keepends=True)
    if not lines:
        return "exit status 2 without a message"
    earlier, last = lines[:-1], lines[-1]
    normal_lines = normal[2].splitlines(keepends=True)
    kept = 0
    while kept < min(len(earlier), len(normal_lines)) and earlier[kept] == normal_lines[kept]:
        kept += 1
    for line in earlier[kept:]:
        if not (line.startswith(host_prefix.encode()) and b"memory" in line):
            return "standard error holds a line the normal run does not print: " + \
                line.decode(errors="replace").rstrip("\n")
    if not last.endswith(b"\n") or not last.startswith((prefix + "out of memory").encode()):
        return f"the last line is not one '{prefix}out of memory' message"
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--shim", required=True, help="the failing allocator library")
    parser.add_argument("--name", required=True, help="what the sweep is called in its report")
    parser.add_argument("--prefix", required=True, help="how the one failure line starts")
    parser.add_argument("--host-prefix", default="ERROR: ",
                        help="how the engine's error lines start (allowed before the last line "
                             "when they are about memory)")
    parser.add_argument("--following", action="store_true",
                        help="fail every allocation from the chosen one on")
    parser.add_argument("--expect-status", type=int,
                        help="the exit status of the normal run (the sweep fails on another)")
    parser.add_argument("--dlopen-aborts-out-of-reach", action="store_true",
                        help="count std::terminate in a run where an allocation inside dlopen "
                             "failed as out of reach, not as a fault (libraries whose static "
                             "initialisers allocate and throw, such as godot-cpp's)")
    parser.add_argument("--show", type=int, default=20, help="how many faults to list")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1)
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds for one run")
    parser.add_argument("--emulator", default="",
                        help="the qemu-user emulator that runs the command, its options separated "
                             "by ',' (a cross build's CMAKE_CROSSCOMPILING_EMULATOR)")
    parser.add_argument("command", nargs=argparse.REMAINDER)
    arguments = parser.parse_args()
    command = arguments.command[1:] if arguments.command[:1] == ["--"] else arguments.command
    if not command:
        parser.error("no command to run")
    emulator = [part for part in arguments.emulator.split(",") if part]

    started = time.monotonic()
    with tempfile.TemporaryDirectory() as report_dir:
        normal, points, _, _ = run(command, arguments.shim, 0, False, arguments.timeout,
                                   report_dir, emulator)
        if points is None or points == 0:
            print(f"{arguments.name}: the failing allocator counted nothing (is it preloaded?)")
            return 1
        if normal[0] == "hang" or (isinstance(normal[0], int) and normal[0] < 0):
            print(f"{arguments.name}: the command itself fails without any allocation failing")
            return 1
        if arguments.expect_status is not None and normal[0] != arguments.expect_status:
            print(f"{arguments.name}: the normal run ends with status {normal[0]}, not "
                  f"{arguments.expect_status}:")
            print((normal[1] + normal[2]).decode(errors="replace"))
            return 1

        faults, normal_runs, clean_runs, out_of_reach = [], 0, 0, 0
        with concurrent.futures.ThreadPoolExecutor(max_workers=arguments.jobs) as pool:
            runs = {pool.submit(run, command, arguments.shim, point, arguments.following,
                                arguments.timeout, report_dir, emulator): point
                    for point in range(1, points + 1)}
            for finished in concurrent.futures.as_completed(runs):
                point = runs[finished]
                outcome, _, failed, failed_in_dlopen = finished.result()
                fault = judge(outcome, normal, arguments.prefix, arguments.host_prefix)
                if fault is None and outcome != normal and not failed:
                    fault = "a different outcome although no allocation failed"
                if (fault is not None and arguments.dlopen_aborts_out_of_reach and
                        failed_in_dlopen and outcome[0] == -signal.SIGABRT and
                        b"terminate called" in outcome[2]):
                    out_of_reach += 1
                elif fault is not None:
                    faults.append((point, fault, outcome))
                elif outcome == normal:
                    normal_runs += 1
                else:
                    clean_runs += 1

    mode = "from the chosen one on" if arguments.following else "one at a time"
    reach = (f", {out_of_reach} out of reach (std::terminate after an allocation inside dlopen "
             f"failed)" if arguments.dlopen_aborts_out_of_reach else "")
    print(f"{arguments.name}: {points} allocation points (failing {mode}): {normal_runs} normal, "
          f"{clean_runs} clean failures{reach}, {len(faults)} faults; "
          f"{time.monotonic() - started:.1f} s")
    # Faults by kind, numbers and quoted names made alike ("hash 123" and "hash 456" are one kind).
    kinds = collections.Counter()
    first_points = {}
    for point, fault, _ in sorted(faults):
        kind = re.sub(r"'[^']*'", "'...'", re.sub(r"\d+", "N", fault))
        kinds[kind] += 1
        first_points.setdefault(kind, point)
    for kind, count in kinds.most_common(arguments.show):
        print(f"  {count} x {kind} (first at point {first_points[kind]})")
    if len(kinds) > arguments.show:
        print(f"  ... and {len(kinds) - arguments.show} more kinds")
    shown = sorted(faults)[:arguments.show]
    for point, fault, (status, out, err) in shown:
        print(f"  point {point}: {fault} (status {status})")
        for line in (out + err).decode(errors="replace").splitlines()[-6:]:
            print(f"    | {line}")
    if len(faults) > len(shown):
        print(f"  ... and {len(faults) - len(shown)} more faults")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
