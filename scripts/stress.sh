#!/usr/bin/env bash
# Runs the window and HTTP tests of a build again and again on two pinned
# cores, with a busy loop on each of them competing for the time, as on a
# shared machine with little to spare; prints, for each test, how many runs
# failed and its slowest run. A tool for finding tests that fail when the
# machine is busy, not part of the test command.
#
#   scripts/stress.sh [BUILD_FOLDER] [ROUNDS] [CORES]
#
# BUILD_FOLDER is build-tests by default (build-sanitize for the sanitizers'
# build), ROUNDS 10, CORES the last two this shell may run on ("6,7").
# Each round's output is kept in a folder named at the end.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$ROOT/build-tests}"
rounds="${2:-10}"
cores="${3:-}"
[ -f "$build/CTestTestfile.cmake" ] || {
    echo "stress: $build is not a build folder with tests (build it first)" >&2
    exit 2
}
command -v taskset >/dev/null || {
    echo "stress: taskset (util-linux) is needed" >&2
    exit 2
}
if [ -z "$cores" ]; then
    # The cores this shell may use, as taskset lists them ("0-3,8"), spelt out.
    allowed="$(taskset -pc $$ | sed 's/.*: //')"
    list=()
    IFS=',' read -ra ranges <<<"$allowed"
    for r in "${ranges[@]}"; do
        if [[ "$r" == *-* ]]; then
            for ((c = ${r%-*}; c <= ${r#*-}; ++c)); do list+=("$c"); done
        else
            list+=("$r")
        fi
    done
    [ ${#list[@]} -ge 2 ] || {
        echo "stress: two cores are needed, this shell has $allowed" >&2
        exit 2
    }
    cores="${list[-2]},${list[-1]}"
fi

# The window tests (Qt Test programs, one CTest entry each) and the HTTP
# client's.
selection='_tests|_x11$|^CurlHttpClient\.'
logs="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-stress.XXXXXX")"

load=()
stop_load() {
    [ ${#load[@]} -eq 0 ] || kill "${load[@]}" 2>/dev/null || true
}
trap stop_load EXIT
IFS=',' read -ra pinned <<<"$cores"
for c in "${pinned[@]}"; do
    taskset -c "$c" sh -c 'while :; do :; done' &
    load+=("$!")
done

echo "stress: $rounds rounds of $build on cores $cores, beside a busy loop on each" >&2
for ((round = 1; round <= rounds; ++round)); do
    log="$logs/round-$round.log"
    taskset -c "$cores" ctest --test-dir "$build" -R "$selection" -j 2 --output-on-failure \
        >"$log" 2>&1 || true
    echo "stress: round $round of $rounds: $(grep -E 'tests passed' "$log" || echo 'no summary')" >&2
done
stop_load

# ctest's result lines: " 3/18 Test #47: webengine_pane_tests ....   Passed   41.20 sec",
# or "***Failed", "***Timeout", "***Exception: SegFault" in place of Passed.
cat "$logs"/round-*.log |
    sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: ([^ ]+) \.+ *(\*\*\*)?([A-Za-z]+).* ([0-9.]+) sec$/\1 \3 \4/p' |
    awk -v rounds="$rounds" '
        { runs[$1]++; if ($2 != "Passed") failed[$1]++; if ($3 > slowest[$1]) slowest[$1] = $3 }
        END {
            printf "%-60s %8s %8s %12s\n", "test", "runs", "failed", "slowest (s)"
            for (t in runs) printf "%-60s %8d %8d %12.1f\n", t, runs[t], failed[t], slowest[t] | "sort"
            close("sort")
        }'
echo "stress: each round's output is in $logs" >&2
