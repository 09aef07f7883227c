#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it as Debian would:
# lintian (no errors, no warnings), the desktop entry and the AppStream
# metadata as installed. Prints what each check said; exits non-zero when one
# fails.
#   scripts/check-package.sh BUILD_DIR
source "$(dirname "$0")/common.sh"

ensure_packages dpkg-dev lintian desktop-file-utils appstream
build="$(cd "${1:?usage: check-package.sh BUILD_DIR}" && pwd)"
out="$build/package"
rm -rf "$out"
(cd "$build" && cpack -G DEB -B "$out" >/dev/null) || fail "cpack could not make the package"
debs=("$out"/quorvane_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "cpack made no single package in $out"
deb="${debs[0]}"
echo "== package: $deb" >&2

status=0
echo "== lintian" >&2
lintian --display-info --tag-display-limit 0 --fail-on error,warning "$deb" >&2 || status=1

tree="$out/contents"
dpkg-deb -x "$deb" "$tree"
echo "== desktop-file-validate" >&2
desktop-file-validate "$tree"/usr/share/applications/*.desktop >&2 || status=1
echo "== appstreamcli validate" >&2
appstreamcli validate --no-net --pedantic "$tree"/usr/share/metainfo/*.metainfo.xml >&2 || status=1
exit "$status"
