#!/usr/bin/env bash
# Tries the README's two set-up commands as a new user would, on a bare
# Debian made for the purpose, and says what passed:
#   bash scripts/check-fresh.sh RELEASE        (bookworm or trixie)
# Makes a minbase system with debootstrap from Debian's mirror (kept as
# QUORVANE_FRESH_DIR/RELEASE/base, /var/tmp/quorvane-fresh by default, and
# copied afresh for every run), puts a clean clone of this checkout's last
# commit in root's home there, and inside it, as root (the only user such a
# machine has):
#   1. installs xvfb and xauth, which the README's "xvfb-run -a" needs where
#      there is no display;
#   2. runs "xvfb-run -a bash scripts/run.sh", which installs and builds;
#      the program is ended as soon as it starts;
#   3. runs it again on a loopback-only network (nothing left to install):
#      the program must still be running after QUORVANE_FRESH_RUN_SECONDS
#      (30 by default), and what it printed is shown;
#   4. runs "bash scripts/test.sh".
# The system's / is a mount point and the root of a mount namespace of its
# own, so the tests that make a mount namespace can, and so can the web
# engine's sandbox, which makes user namespaces. Uncommitted changes are not in the clone. The logs stay in
# QUORVANE_FRESH_DIR/RELEASE/logs/TIME/; exits non-zero when a step fails.
source "$(dirname "$0")/common.sh"

release="${1:?usage: check-fresh.sh bookworm|trixie}"
case "$release" in
    bookworm | trixie) ;;
    *) fail "check-fresh.sh knows bookworm and trixie, not $release" ;;
esac
[ "$(id -u)" -eq 0 ] || fail "check-fresh.sh makes a system with debootstrap and chroot: run it as root"
git -C "$ROOT" rev-parse --verify -q HEAD >/dev/null || fail "$ROOT is not a git checkout"
ensure_packages debootstrap iproute2 util-linux

mirror=http://deb.debian.org/debian
work="${QUORVANE_FRESH_DIR:-/var/tmp/quorvane-fresh}/$release"
base="$work/base"
target="$work/root"
logs="$work/logs/$(date -u +%Y%m%dT%H%M%SZ)"
run_seconds="${QUORVANE_FRESH_RUN_SECONDS:-30}"
mkdir -p "$logs"
commit="$(git -C "$ROOT" rev-parse HEAD)"
started=$SECONDS

say() {
    echo "check-fresh $release: $*" | tee -a "$logs/summary.txt" >&2
}

if [ ! -d "$base" ]; then
    say "making a minbase $release from $mirror"
    rm -rf "$base.partial"
    debootstrap --variant=minbase "$release" "$base.partial" "$mirror" >"$logs/debootstrap.log" 2>&1 ||
        fail "debootstrap failed: $logs/debootstrap.log"
    mv "$base.partial" "$base"
fi
rm -rf "$target"
cp -a "$base" "$target"
git clone -q --no-checkout "$ROOT" "$target/root/quorvane"
git -C "$target/root/quorvane" checkout -q --detach "$commit"
say "$(. "$target/etc/os-release" && echo "$PRETTY_NAME"), bare: $(chroot "$target" dpkg-query -W | wc -l) packages; the clone at ${commit:0:12}; logs in $logs"

# in_system [--net-loopback] COMMAND...: runs COMMAND as root's login would
# in the system, in a mount namespace of its own where / is a mount point and
# /proc, /sys, /dev and an empty /dev/shm are there; with --net-loopback, on
# a network of its own that has only the loopback interface. The system is
# made the namespace's root (pivot_root), not a chroot in it: the kernel lets
# no process in a chroot make a user namespace, and the web engine's sandbox
# makes one for each page process.
in_system() {
    local net=()
    if [ "$1" = --net-loopback ]; then
        net=(--net)
        shift
    fi
    unshare --mount --propagation private "${net[@]}" sh -eu -c '
        target="$1"
        net="$2"
        shift 2
        [ -z "$net" ] || ip link set lo up
        mount --bind "$target" "$target"
        mount -t proc proc "$target/proc"
        mount --rbind /sys "$target/sys"
        mount --rbind /dev "$target/dev"
        mount -t tmpfs -o mode=1777 shm "$target/dev/shm"
        mkdir -p "$target/run/outside"
        cd "$target"
        pivot_root . run/outside
        exec chroot . env -i HOME=/root USER=root LOGNAME=root SHELL=/bin/bash TERM=dumb \
            LANG=C.UTF-8 PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
            sh -c "umount -l /run/outside && rmdir /run/outside && cd /root/quorvane && exec \"\$@\"" sh "$@"
    ' sh "$target" "${net[*]}" "$@"
}

# The process of the built program in the system, if one is running.
program_pid() {
    local exe="$target/root/quorvane/build/src/quorvane" link pid
    [ -e "$exe" ] || return 1
    for link in /proc/[0-9]*/exe; do
        if [ "$link" -ef "$exe" ]; then
            pid="${link#/proc/}"
            echo "${pid%/exe}"
            return 0
        fi
    done
    return 1
}

# run_program LOG HOLD [--net-loopback]: runs "xvfb-run -a bash
# scripts/run.sh" in the background; once the program runs, holds it HOLD
# seconds and ends it. Says "running" if it was still running then.
run_program() {
    local log="$1" hold="$2" flag=("${@:3}") runner pid waited=0
    in_system "${flag[@]}" timeout 3600 xvfb-run -a bash scripts/run.sh >"$log" 2>&1 &
    runner=$!
    while ! pid="$(program_pid)"; do
        if ! kill -0 "$runner" 2>/dev/null; then
            wait "$runner" || true
            echo "ended before the program started"
            return 0
        fi
        sleep 0.2
    done
    while [ "$waited" -lt "$hold" ] && kill -0 "$pid" 2>/dev/null; do
        sleep 1
        waited=$((waited + 1))
    done
    if kill -0 "$pid" 2>/dev/null; then
        kill "$pid"
        wait "$runner" || true
        echo "running"
    else
        wait "$runner" || true
        echo "ended by itself after $waited s"
    fi
}

status=0
step=$SECONDS
if in_system apt-get update -qq >"$logs/1-xvfb.log" 2>&1 &&
    in_system env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends xvfb xauth \
        >>"$logs/1-xvfb.log" 2>&1; then
    say "1. xvfb and xauth installed ($((SECONDS - step)) s)"
else
    say "1. xvfb and xauth could not be installed: $logs/1-xvfb.log"
    exit 1
fi

step=$SECONDS
outcome="$(run_program "$logs/2-run-first.log" 0)"
if [ "$outcome" = running ]; then
    say "2. xvfb-run -a bash scripts/run.sh: installed, built and started the program ($((SECONDS - step)) s)"
else
    say "2. xvfb-run -a bash scripts/run.sh: $outcome; FAILED, see $logs/2-run-first.log"
    tail -n 20 "$logs/2-run-first.log" >&2
    status=1
fi

step=$SECONDS
outcome="$(run_program "$logs/3-run-again.log" "$run_seconds" --net-loopback)"
if [ "$outcome" = running ]; then
    say "3. run.sh again, loopback-only network: the program ran ${run_seconds} s and was ended"
else
    say "3. run.sh again, loopback-only network: the program $outcome; FAILED"
    status=1
fi
# What the program printed: what follows the build's last line, but for the
# shell's word for the end it was given.
printed="$(sed -n '/^ninja: no work to do/,$p' "$logs/3-run-again.log" |
    grep -v '^ninja: \|^Terminated$' || true)"
if [ -z "$printed" ]; then
    say "   the program printed nothing"
else
    say "   the program printed $(wc -l <<<"$printed") lines:"
    sed 's/^/     | /' <<<"$printed" | tee -a "$logs/summary.txt" >&2
fi

step=$SECONDS
tests_status=0
in_system timeout 14400 bash scripts/test.sh >"$logs/4-test.log" 2>&1 || tests_status=$?
say "4. bash scripts/test.sh: exit status $tests_status ($((SECONDS - step)) s)"
[ "$tests_status" -eq 0 ] || status=1
# Each suite's figures from CTest's closing lines.
awk -v out="$logs/summary.txt" '
    function report() {
        if (suite == "") return
        skipped = 0
        for (t in skip) skipped++
        line = sprintf("   %s: %s tests, %d passed, %s failed, %d skipped, %s s", suite, total,
                       total - failed - skipped, failed, skipped, seconds)
        print line; print line >> out
        for (t in fails) { print "     failed: " t; print "     failed: " t >> out }
        for (t in skip) { print "     skipped: " t; print "     skipped: " t >> out }
        suite = ""; delete skip; delete fails
    }
    /^== [a-z]+: testing/ { report(); suite = $2; sub(":", "", suite); total = "?"; failed = "?"; seconds = "?"; mode = "" }
    /tests passed, [0-9]+ tests? failed out of/ { failed = $4; total = $NF }
    /^Total Test time \(real\)/ { seconds = $(NF - 1) }
    /^The following tests did not run:/ { mode = "skip"; next }
    /^The following tests FAILED:/ { mode = "fail"; next }
    mode != "" && /^[ \t]+[0-9]+ - / {
        name = $3
        if (mode == "skip") skip[name] = 1; else fails[name] = 1
        next
    }
    mode != "" { mode = "" }
    /^== (package|format)/ { report() }
    END { report() }
' "$logs/4-test.log" >&2
if grep -q 'run clang-format -i' "$logs/4-test.log"; then
    say "   format: FAILED ($(grep -c 'code should be clang-formatted' "$logs/4-test.log") places)"
else
    say "   format: kept"
fi
# What the package check said of the software centre's words, the two
# builds, lintian's findings and the autopkgtest's sandbox, and any of the
# commands' own failures.
said="$(grep -- ': found$\|: not found$\|^the same: \|^the two packages differ\|dpkg-buildpackage failed\|^[EW]: \|^quorvane: \|^skipped: \|^the sandbox is on: \|^FAIL: \|^the autopkgtest failed' \
    "$logs/4-test.log" || true)"
say "   the package check and the commands said:"
sed 's/^/     | /' <<<"${said:-(nothing)}" | tee -a "$logs/summary.txt" >&2

if [ "$status" -eq 0 ]; then
    say "passed, in $((SECONDS - started)) s"
else
    say "FAILED, in $((SECONDS - started)) s"
fi
exit "$status"
