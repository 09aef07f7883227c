#!/usr/bin/env bash
# Checks that the sources keep the house style (.clang-format), then builds
# Quorvane with its tests and runs every test, headless: once as
# shipped (then makes the Debian package and checks it with lintian,
# desktop-file-validate and appstreamcli, and that two builds of the last
# commit make the same package), once built with AddressSanitizer
# and UndefinedBehaviorSanitizer, and each fuzz target for a short while
# (QUORVANE_FUZZ_SECONDS, 20 by default; scripts/fuzz.sh runs them for
# longer). Installs what it needs on Debian 12 or 13. Exits non-zero when any test
# fails.
source "$(dirname "$0")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
# The window tests need no display: they run on Qt's offscreen platform.
unset DISPLAY WAYLAND_DISPLAY

status=0
run_suite() {
    local preset="$1"
    shift
    echo "== $preset: building" >&2
    configure_and_build "$preset" "$@"
    echo "== $preset: testing" >&2
    (cd "$ROOT" && ctest --preset "$preset" --timeout 600 -j 2) || status=1
}

echo "== format: every source as .clang-format lays it out" >&2
if ! (cd "$ROOT" && { git ls-files -z '*.cpp' '*.h' 2>/dev/null ||
        find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0; } |
        xargs -0 clang-format --dry-run --Werror); then
    echo "quorvane: run clang-format -i on the files named above" >&2
    status=1
fi
run_suite default
echo "== package: building and checking" >&2
bash "$ROOT/scripts/check-package.sh" "$ROOT/build-tests" || status=1
run_suite sanitize
run_suite fuzz -DQUORVANE_FUZZ_SECONDS="${QUORVANE_FUZZ_SECONDS:-20}"
exit "$status"
