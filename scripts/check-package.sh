#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it as Debian would:
# lintian (no errors, no warnings), the desktop entry and the AppStream
# metadata as installed; then builds the package twice more from the last
# commit, in two folders of different names, and checks the two are the
# same byte for byte; then makes a source archive of the last commit and
# builds the Debian source package of packaging/debian/ from it with
# dpkg-buildpackage, and checks the .changes with lintian. Prints what each
# check said; exits non-zero when one fails.
#   scripts/check-package.sh BUILD_DIR
source "$(dirname "$0")/common.sh"

ensure_packages build-essential dpkg-dev lintian desktop-file-utils appstream appstream-util debhelper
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
echo "== appstream-util validate" >&2
appstream-util validate --nonet "$tree"/usr/share/metainfo/*.metainfo.xml >&2 || status=1

echo "== a software centre under zh_CN finds it by its Chinese and English words" >&2
metainfo=/usr/share/metainfo/cn.mirelko.quorvane.metainfo.xml
entry=/usr/share/applications/quorvane.desktop
if [ -e "$metainfo" ] || [ -e "$entry" ] || [ "$(id -u)" -ne 0 ]; then
    echo "skipped: needs root, and no installed copy of the program's metadata" >&2
else
    # Where AppStream reads installed programs from, for this check only, with
    # a cache of its own.
    cp "$tree$metainfo" "$metainfo"
    cp "$tree$entry" "$entry"
    cache="$(mktemp -d)"
    for word in 汇率 计算器 货币换算 外汇 currency calculator; do
        if LANG=zh_CN.UTF-8 appstreamcli search "$word" --cachepath "$cache" 2>/dev/null |
            grep -q 'cn\.mirelko\.quorvane'; then
            echo "$word: found" >&2
        else
            echo "$word: not found" >&2
            status=1
        fi
    done
    rm -rf "$cache" "$metainfo" "$entry"
fi

echo "== built twice: the same package" >&2
if git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null; then
    twice="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-twice.XXXXXX")"
    built=()
    for where in first "second, elsewhere"; do
        dir="$twice/$where/quorvane"
        mkdir -p "$(dirname "$dir")"
        git clone -q "$ROOT" "$dir" &&
            cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DBUILD_TESTING=OFF -DQUORVANE_BENCHMARKS=OFF >"$twice/log" 2>&1 &&
            cmake --build "$dir/build" >>"$twice/log" 2>&1 &&
            (cd "$dir/build" && cpack -G DEB -B "$dir/package" >>"$twice/log" 2>&1) ||
            { cat "$twice/log" >&2; fail "the package could not be built in $dir"; }
        built+=("$dir"/package/quorvane_*.deb)
    done
    if cmp "${built[0]}" "${built[1]}" >&2; then
        echo "the same: $(sha256sum <"${built[0]}" | cut -d' ' -f1)" >&2
    else
        echo "the two packages differ (diffoscope tells where): ${built[*]}" >&2
        status=1
    fi
    [ "$status" -ne 0 ] || rm -rf "$twice"
else
    echo "not a git checkout: the last commit cannot be built again" >&2
fi

echo "== Debian source package: dpkg-buildpackage, lintian on the .changes" >&2
if git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null; then
    # The archive takes its version from the build; Debian's changelog must
    # name the same upstream version.
    version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' "$build/CPackConfig.cmake")"
    debian="$(dpkg-parsechangelog -l "$ROOT/packaging/debian/changelog" -S Version)"
    [ "${debian%-*}" = "$version" ] ||
        fail "packaging/debian/changelog names $debian, the build $version"
    source="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-source.XXXXXX")"
    git -C "$ROOT" archive --format=tar.gz --prefix="quorvane-$version/" \
        -o "$source/quorvane_$version.orig.tar.gz" HEAD
    tar -xzf "$source/quorvane_$version.orig.tar.gz" -C "$source"
    cp -r "$ROOT/packaging/debian" "$source/quorvane-$version/debian"
    if (cd "$source/quorvane-$version" && dpkg-buildpackage -us -uc >"$source/build.log" 2>&1); then
        changes=("$source"/quorvane_*.changes)
        # An upload without an ITP bug closes none: the one warning it carries.
        lintian --display-info --tag-display-limit 0 --fail-on error,warning \
            --suppress-tags initial-upload-closes-no-bugs "${changes[0]}" >&2 || status=1
    else
        tail -n 40 "$source/build.log" | cut -c1-300 >&2
        echo "dpkg-buildpackage failed: $source/build.log" >&2
        status=1
    fi
    [ "$status" -ne 0 ] || rm -rf "$source"
else
    echo "not a git checkout: no source archive can be made" >&2
fi
exit "$status"
