#!/usr/bin/env bash
# Runs every fuzz target of a build for a bounded time, each on a copy of its seed corpus in a
# temporary folder, all at once. Fails when a target finds anything (crash, leak, sanitizer report,
# timeout, out-of-memory) and then prints the target's log and the input that did it.
#
#   fuzz/run_fuzzers.sh BUILD_DIR [SECONDS]      (SECONDS defaults to 60)
set -euo pipefail

build=${1:?usage: run_fuzzers.sh BUILD_DIR [SECONDS]}
seconds=${2:-60}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
targets=(parser execution engine_border)

for target in "${targets[@]}"; do
    if [[ ! -x $build/fuzz/fuzz_$target ]]; then
        echo "missing fuzz target: $build/fuzz/fuzz_$target" >&2
        exit 1
    fi
done

work=$(mktemp -d)
pids=()
# Whatever ends the script, no fuzzer outlives it.
trap 'for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$work"' EXIT

# LeakSanitizer would read the thread-local blocks of a plug-in after it was unloaded; it skips them.
export LSAN_OPTIONS="${LSAN_OPTIONS:-use_tls=0:print_suppressions=0}"

for target in "${targets[@]}"; do
    binary="$build/fuzz/fuzz_$target"
    mkdir -p "$work/$target"
    cp "$here/corpus/$target"/* "$work/$target/"
    # -rss_limit_mb/-malloc_limit_mb: the targets map every size they pass to the machine onto a few
    # MB, so anything near the limits is a finding.
    "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=512 \
        -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/$target-" \
        "$work/$target" >"$work/$target.log" 2>&1 &
    pids+=($!)
done

status=0
printf '%-15s %12s %10s %8s %8s\n' target executions exec/s seeds corpus
for index in "${!targets[@]}"; do
    target=${targets[$index]}
    log="$work/$target.log"
    result=0
    wait "${pids[$index]}" || result=$?
    # Belt and braces: a sanitizer report that did not end the run still fails it.
    if ((result == 0)) && grep -qE '^(==[0-9]+==ERROR|SUMMARY: [A-Za-z]+Sanitizer)|runtime error:' "$log"; then
        result=1
    fi
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
    seeds=$(find "$here/corpus/$target" -type f | wc -l)
    corpus=$(find "$work/$target" -type f | wc -l)
    printf '%-15s %12s %10s %8s %8s\n' "$target" "${executions:-?}" "${rate:-?}" "$seeds" "$corpus"
    if ((result != 0)); then
        status=1
        echo "---- fuzz_$target found something (exit $result); last lines of its log:" >&2
        tail -n 60 "$log" >&2
        for artifact in "$work/$target-"*; do
            [[ -f $artifact ]] || continue
            echo "---- input $(basename "$artifact"), base64:" >&2
            base64 "$artifact" | head -c 20000 >&2
            echo >&2
        done
    fi
done
exit "$status"
