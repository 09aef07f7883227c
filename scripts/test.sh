#!/usr/bin/env bash
# Builds Quorvane with its tests and runs every test, headless: once as
# shipped (then makes the Debian package and checks it with lintian,
# desktop-file-validate and appstreamcli), once built with AddressSanitizer
# and UndefinedBehaviorSanitizer, and each fuzz target for a short while
# (QUORVANE_FUZZ_SECONDS, 20 by default; scripts/fuzz.sh runs them for
# longer). Installs what it needs on Debian 12. Exits non-zero when any test
# fails.
source "$(dirname "$0")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# The window tests need no display: they run on Qt's offscreen platform.
unset DISPLAY WAYLAND_DISPLAY

status=0
run_suite() {
    local dir="$1"
    shift
    echo "== $(basename "$dir"): building" >&2
    configure_and_build "$dir" -DQUORVANE_TESTS=ON "$@"
    echo "== $(basename "$dir"): testing" >&2
    (cd "$dir" && ctest --output-on-failure --timeout 600 -j 2) || status=1
}

run_suite "$ROOT/build-tests"
echo "== package: building and checking" >&2
bash "$ROOT/scripts/check-package.sh" "$ROOT/build-tests" || status=1
run_suite "$ROOT/build-sanitize" -DQUORVANE_SANITIZE=ON -DQUORVANE_BENCHMARKS=OFF \
    -DCMAKE_BUILD_TYPE=Debug
run_suite "$ROOT/build-fuzz" -DQUORVANE_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
    -DQUORVANE_FUZZ_SECONDS="${QUORVANE_FUZZ_SECONDS:-20}"
exit "$status"
