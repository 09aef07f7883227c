#!/bin/sh
# Runs a test program in a mount namespace of its own, with one change to
# the files it sees, which nothing else on the machine sees:
#   small-folder     a 1 MiB tmpfs, named in QUORVANE_SMALL_FOLDER, and in
#                    it a read-only bind mount, QUORVANE_READ_ONLY_FOLDER,
#                    and a folder nobody may add to (immutable),
#                    QUORVANE_LOCKED_FOLDER
#   silent-resolver  a resolv.conf over /etc/resolv.conf naming a name
#                    server on 127.53.0.1, named in QUORVANE_SILENT_RESOLVER
#                    (the test itself holds that port, and never answers)
#   shm-read-only    a read-only /dev/shm, QUORVANE_SHARED_MEMORY=read-only
#   shm-full         a 1 MiB /dev/shm with no room left,
#                    QUORVANE_SHARED_MEMORY=full
#   shm-full-large   the same at 8 MiB: once the test frees it, more room
#                    than the program asks for before a document
#   own-network      a network namespace of its own too, with only its
#                    loopback, QUORVANE_OWN_NETWORK=1 (its firewall rules
#                    are the test's)
# Only root can make one; otherwise, or where the change cannot be made, the
# program runs without the variable and its rows that need it skip.
# Usage: in-own-mounts.sh MODE PROGRAM [ARGS...]
set -u
mode="$1"
shift
namespaces="--mount"
[ "$mode" = own-network ] && namespaces="--mount --net"
if [ -z "${QUORVANE_IN_OWN_MOUNTS:-}" ] && [ "$(id -u)" -eq 0 ] &&
    unshare $namespaces --propagation private true 2>/dev/null; then
    QUORVANE_IN_OWN_MOUNTS=1 exec unshare $namespaces --propagation private sh "$0" "$mode" "$@"
fi
made=""
if [ -n "${QUORVANE_IN_OWN_MOUNTS:-}" ]; then
    made="$(mktemp -d)"
    case "$mode" in
        small-folder)
            mount -t tmpfs -o size=1m,mode=0700 quorvane-small "$made" &&
                export QUORVANE_SMALL_FOLDER="$made" &&
                mkdir "$made/read-only" "$made/locked" &&
                mount --bind "$made/read-only" "$made/read-only" &&
                mount -o remount,bind,ro "$made/read-only" &&
                export QUORVANE_READ_ONLY_FOLDER="$made/read-only" &&
                chattr +i "$made/locked" && export QUORVANE_LOCKED_FOLDER="$made/locked"
            ;;
        silent-resolver)
            printf 'nameserver 127.53.0.1\noptions timeout:30 attempts:1\n' >"$made/resolv.conf" &&
                mount --bind "$made/resolv.conf" /etc/resolv.conf &&
                export QUORVANE_SILENT_RESOLVER=127.53.0.1
            ;;
        shm-read-only)
            mount -t tmpfs -o ro,size=1m quorvane-shm /dev/shm &&
                export QUORVANE_SHARED_MEMORY=read-only
            ;;
        shm-full | shm-full-large)
            size=1m
            [ "$mode" = shm-full-large ] && size=8m
            mount -t tmpfs -o "size=$size" quorvane-shm /dev/shm &&
                { dd if=/dev/zero of=/dev/shm/fill bs=64k 2>/dev/null; true; } &&
                export QUORVANE_SHARED_MEMORY=full
            ;;
        own-network)
            ip link set lo up && export QUORVANE_OWN_NETWORK=1
            ;;
    esac
fi
"$@"
status=$?
if [ -n "$made" ]; then
    chattr -i "$made/locked" 2>/dev/null
    umount -R "$made" 2>/dev/null
    rm -rf "$made"
fi
exit "$status"
