#!/usr/bin/env bash
# Runs every fuzz target of the fuzz preset for longer than the test command
# does, one after another, and says how many inputs each ran:
#   bash scripts/fuzz.sh [seconds per target, default 600]
# Findings are written to build-fuzz/findings/; new inputs to build-fuzz/fuzz/scratch/.
source "$(dirname "$0")/common.sh"

seconds="${1:-600}"
ensure_packages "${BUILD_PACKAGES[@]}" clang "$(clang_runtime_package)"
configure_and_build fuzz -DQUORVANE_FUZZ_SECONDS="$seconds"
status=0
(cd "$ROOT" && ctest --preset fuzz -j 1 -V) >"$ROOT/build-fuzz/fuzz.log" 2>&1 || status=1
grep -E 'Test +#|number_of_executed_units|ERROR|SUMMARY' "$ROOT/build-fuzz/fuzz.log" || true
exit "$status"
