#!/usr/bin/env bash
# Runs every fuzz target for longer than the test command does, one after
# another, and says how many inputs each ran:
#   bash scripts/fuzz.sh [seconds per target, default 600]
# Findings are written to build-fuzz/findings/; new inputs to build-fuzz/fuzz/scratch/.
source "$(dirname "$0")/common.sh"

seconds="${1:-600}"
ensure_packages "${BUILD_PACKAGES[@]}" clang libclang-rt-14-dev
configure_and_build fuzz
mkdir -p "$ROOT/build-fuzz/findings"
status=0
for target in parse_number format_number text_span rewrite_page engine_keys http_reply; do
    flags=()
    [ "$target" = http_reply ] && flags=(-detect_leaks=0)
    # As the test command runs it: replies past a block's end, and a slow one is a finding.
    [ "$target" = rewrite_page ] && flags=(-max_len=262144 -timeout=10)
    scratch="$ROOT/build-fuzz/fuzz/scratch/$target"
    mkdir -p "$scratch"
    echo "== $target: $seconds s" >&2
    log="$ROOT/build-fuzz/findings/$target.log"
    if ! "$ROOT/build-fuzz/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$ROOT/build-fuzz/findings/$target-" "${flags[@]}" \
        "$scratch" "$ROOT/fuzz/corpus/$target" >"$log" 2>&1; then
        status=1
    fi
    grep -E 'number_of_executed_units|ERROR|SUMMARY' "$log" || true
done
exit "$status"
