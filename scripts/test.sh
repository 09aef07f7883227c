#!/usr/bin/env bash
# Builds Quorvane with its tests and runs every test, headless. Installs what
# it needs on Debian 12. Exits non-zero when any test fails.
source "$(dirname "$0")/common.sh"

ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
configure_and_build "$ROOT/build-tests" -DQUORVANE_TESTS=ON

cd "$ROOT/build-tests"
# The window tests need no display: they run on Qt's offscreen platform.
unset DISPLAY WAYLAND_DISPLAY
ctest --output-on-failure --timeout 600 -j 2
