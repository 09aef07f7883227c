#!/usr/bin/env bash
# Makes the Debian package from a built tree and checks it as Debian would:
# lintian (no errors, no warnings), the desktop entry and the AppStream
# metadata as installed, and what a software centre shows and finds under
# each Chinese locale; that no copyright line but the project's is in the
# source; then builds the package twice more from the last
# commit, in two folders of different names under two umasks, and checks the
# two are the same byte for byte; then makes a source archive of the last
# commit and builds the Debian source package of packaging/debian/ from it
# with dpkg-buildpackage, checks the .changes with lintian and that the
# build ran the window-free tests, and runs the autopkgtest on the package
# it made. Prints what each check said; exits non-zero when one fails.
#   scripts/check-package.sh BUILD_DIR
source "$(dirname "$0")/common.sh"

ensure_packages build-essential dpkg-dev lintian desktop-file-utils appstream appstream-util debhelper \
    libgmock-dev libgtest-dev
# What the autopkgtest needs (debian/tests/control).
ensure_packages xvfb xauth openbox wmctrl dbus-daemon at-spi2-core python3 python3-gi \
    gir1.2-atspi-2.0 iproute2 procps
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

echo "== a software centre under each Chinese locale shows it in Chinese and finds it by every word" >&2
if [ "$(id -u)" -ne 0 ] || ! unshare --mount --propagation private true 2>/dev/null; then
    echo "skipped: needs root, for a mount namespace of its own" >&2
else
    # Where AppStream reads installed programs from holds the package's
    # files alone, in a mount namespace of the check's own: nothing else on
    # the machine sees them, and no other program's files count.
    unshare --mount --propagation private bash -s "$tree" >&2 <<'CENTRE' || status=1
set -u
tree="$1"
status=0
for folder in metainfo applications; do
    mount -t tmpfs "quorvane-$folder" "/usr/share/$folder"
    cp "$tree/usr/share/$folder"/* "/usr/share/$folder/"
done
cache="$(mktemp -d)"
simplified=(汇率 外汇 换算 货币换算 人民币 卢布 美元 计算器 currency calculator)
traditional=(匯率 外匯 換算 貨幣換算 人民幣 盧布 美元 計算器 currency calculator)
# A desktop's language as glib reads it (LANGUAGE first), in both
# spellings: the POSIX one (zh_TW), which Debian 12's AppStream matches, and
# the BCP 47 one (zh-TW), which AppStream 1.0 makes of zh_TW.UTF-8 and
# matches; Debian 12's takes either as it is written. The texts come out in
# UTF-8 whatever locales the machine has.
for locale in zh_CN zh_SG zh_TW zh_HK zh-CN zh-SG zh-TW zh-HK; do
    case "$locale" in
        zh?CN | zh?SG)
            name="Quorvane 外汇换算" summary="查询当日外汇排价，世界货币互换，附简易计算器"
            words=("${simplified[@]}")
            ;;
        *)
            name="Quorvane 外匯換算" summary="查詢當日外匯排價，世界貨幣互換，附簡易計算器"
            words=("${traditional[@]}")
            ;;
    esac
    centre=(env LC_ALL=C.UTF-8 LANGUAGE="$locale" appstreamcli)
    shown="$("${centre[@]}" get --cachepath "$cache" cn.mirelko.quorvane 2>/dev/null || true)"
    # Each line "label: text"; the labels are in the locale's language.
    if grep -q "^[^ ]*: $name\$" <<<"$shown" && grep -q "^[^ ]*: $summary\$" <<<"$shown"; then
        found=()
        missing=()
        for word in "${words[@]}"; do
            if "${centre[@]}" search --cachepath "$cache" "$word" 2>/dev/null |
                grep -q 'cn\.mirelko\.quorvane'; then
                found+=("$word")
            else
                missing+=("$word")
            fi
        done
        if [ ${#missing[@]} -eq 0 ]; then
            echo "$locale: shown as $name, found by ${found[*]}"
        else
            echo "$locale: not found by ${missing[*]}"
            status=1
        fi
    else
        echo "$locale: not shown as $name with its summary; shown:"
        echo "$shown"
        status=1
    fi
done
rm -rf "$cache"
exit "$status"
CENTRE
fi

echo "== every copyright line in the source is the project's (debian/copyright gives it all to us)" >&2
if git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null; then
    # A year after a copyright sign, (c) or "Copyright".
    others="$(git -C "$ROOT" grep -nIE \
        '(©|\([cC]\)|[Cc]opyright:?)[[:space:]]*(\([cC]\)[[:space:]]*)?[0-9]{4}' HEAD |
        grep -v ' the Quorvane authors' || true)"
    if [ -n "$others" ]; then
        echo "another's copyright line:" >&2
        echo "$others" >&2
        status=1
    else
        echo "none but ours" >&2
    fi
else
    echo "not a git checkout: skipped" >&2
fi

echo "== built twice: the same package" >&2
if git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null; then
    twice="$(mktemp -d "${TMPDIR:-/tmp}/quorvane-twice.XXXXXX")"
    built=()
    # The second in a folder of another name, and under the other umask a
    # desktop commonly has.
    for made in "0022 first" "0002 second, elsewhere"; do
        mask="${made%% *}"
        dir="$twice/${made#* }/quorvane"
        mkdir -p "$(dirname "$dir")"
        (umask "$mask" && git clone -q "$ROOT" "$dir" &&
            cmake -S "$dir" -B "$dir/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DBUILD_TESTING=OFF -DQUORVANE_BENCHMARKS=OFF >"$twice/log" 2>&1 &&
            cmake --build "$dir/build" >>"$twice/log" 2>&1 &&
            cd "$dir/build" && cpack -G DEB -B "$dir/package" >>"$twice/log" 2>&1) ||
            { cat "$twice/log" >&2; fail "the package could not be built in $dir"; }
        echo "built under umask $mask in $dir" >&2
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
        # And what a review asks for besides, which lintian tells only when
        # asked: a Homepage, and the upstream metadata.
        lintian --pedantic --display-experimental --fail-on pedantic,experimental \
            --tags no-homepage-field,upstream-metadata-file-is-missing "${changes[0]}" >&2 ||
            status=1
        echo "== dh_auto_test: the window-free tests ran in the build" >&2
        ran="$(sed -n 's/.*tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$source/build.log")"
        if [ -n "$ran" ] && [ "$ran" -gt 0 ]; then
            echo "$ran tests passed" >&2
        else
            echo "no test ran: $source/build.log" >&2
            status=1
        fi
        echo "== the autopkgtest, with the Debian package's files over /usr" >&2
        if [ "$(id -u)" -ne 0 ]; then
            echo "skipped: needs root, for namespaces of its own" >&2
        else
            # The package as installed for the tests alone: its files over
            # /usr in a mount namespace of the check's own. Each test that
            # debian/tests/control names runs, as autopkgtest runs it.
            debs=("$source"/quorvane_*.deb)
            dpkg-deb -x "${debs[0]}" "$source/installed"
            tests="$(sed -n 's/^Tests: *//p' "$ROOT/packaging/debian/tests/control" | tr ',' ' ')"
            if (cd "$source/quorvane-$version" &&
                unshare --mount --propagation private sh -c '
                    mount -t overlay quorvane-installed -o "lowerdir=$1/usr:/usr" /usr &&
                        for test in $2; do sh "debian/tests/$test" || exit 1; done' \
                    sh "$source/installed" "$tests") >"$source/autopkgtest.log" 2>&1 &&
                # It ran the program sandboxed, and converted through the stand-in.
                grep -q '^the sandbox is on: ' "$source/autopkgtest.log" &&
                grep -q '^the stand-in was asked: http://www\.xe\.com/ucc/' "$source/autopkgtest.log"; then
                grep -v '^dbus-daemon' "$source/autopkgtest.log" >&2
            else
                cat "$source/autopkgtest.log" >&2
                echo "the autopkgtest failed: $source/autopkgtest.log" >&2
                status=1
            fi
        fi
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
