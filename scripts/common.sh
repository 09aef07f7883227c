# Shared by run.sh and test.sh: say what failed, install missing Debian
# packages, configure and build.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

fail() {
    echo "quorvane: $*" >&2
    exit 1
}

# Installs the named Debian packages that are not installed yet.
ensure_packages() {
    local missing=()
    local pkg
    for pkg in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0

    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        command -v sudo >/dev/null 2>&1 ||
            fail "these packages are missing and there is no sudo to install them: ${missing[*]}"
        sudo=(sudo)
    fi
    command -v apt-get >/dev/null 2>&1 ||
        fail "apt-get not found: this needs Debian 12 or 13 (or a close relative); missing: ${missing[*]}"
    echo "quorvane: installing ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -qq || fail "apt-get update failed; is the network reachable?"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${missing[@]}" || fail "could not install: ${missing[*]}"
}

# The release's own name (bookworm, trixie), from /etc/os-release.
release_codename() {
    (. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
}

# The clang runtime (sanitizers, libFuzzer) that goes with the release's
# clang: clang 14 on Debian 12, clang 19 on Debian 13; elsewhere the one apt
# knows for the version its clang package depends on.
clang_runtime_package() {
    case "$(release_codename)" in
        bookworm) echo libclang-rt-14-dev ;;
        trixie) echo libclang-rt-19-dev ;;
        *)
            local version
            version="$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9]*\)$/\1/p' |
                head -n 1)"
            echo "libclang-rt-${version:-14}-dev"
            ;;
    esac
}

BUILD_PACKAGES=(cmake ninja-build g++ pkgconf qt6-base-dev qt6-webengine-dev
                libgl-dev libcurl4-openssl-dev libssl-dev fonts-noto-cjk qt6-translations-l10n
                qt6-wayland)
# The window tests start the program under Xvfb and under weston's headless
# Wayland compositor too, read printed PDFs back with poppler's tools, and
# bring input as the window system does (Qt's QPA, qt6-base-private-dev; on
# X11 through the X server's test extension, xdotool); the HTTP client's
# tests drop a connection's packets with nftables in a network namespace whose
# loopback they bring up with ip (iproute2, which a bare Debian lacks); the
# full-folder tests make
# a folder nobody may add to with chattr (e2fsprogs, which a Debian 13 base
# no longer has). The format check and
# the package check read the sources of the last commit through git; the
# Debian source package is built as Debian builds it (build-essential).
TEST_PACKAGES=(qt6-base-private-dev xdotool libgtest-dev libgmock-dev libbenchmark-dev clang clang-format
               "$(clang_runtime_package)" git build-essential dpkg-dev lintian desktop-file-utils appstream
               xvfb xauth weston poppler-utils nftables iproute2 e2fsprogs)

# configure_and_build PRESET [cmake options...]: the presets in
# CMakePresets.json name the build folders and their settings.
configure_and_build() {
    local preset="$1"
    shift
    (cd "$ROOT" && cmake --preset "$preset" "$@" >/dev/null) ||
        fail "cmake could not configure the $preset build"
    (cd "$ROOT" && cmake --build --preset "$preset" -j "$(nproc)") || fail "the build failed"
}
