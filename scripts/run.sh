#!/usr/bin/env bash
# Builds Quorvane and starts it. Installs what it needs on Debian 12 or 13.
source "$(dirname "$0")/common.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    fail "no display to show a window on (neither DISPLAY nor WAYLAND_DISPLAY is set).
Run this from a desktop session, or under a virtual one: xvfb-run -a bash scripts/run.sh"
fi

ensure_packages "${BUILD_PACKAGES[@]}"
configure_and_build program
exec "$ROOT/build/src/quorvane"
