#!/bin/sh
# The Debian packages of deps/packages: which are missing, and installing them.
#   deps.sh missing GROUP...   the missing packages of the groups, one line
#   deps.sh install GROUP...   installs the missing ones, asking for a password where one is needed
#   deps.sh auto GROUP...      what `make play` and `make test` do first: installs the missing ones
#                              where nothing needs to be asked (root, or sudo -n), printing the
#                              apt-get line before it runs; otherwise, or with NO_DEPS=1, prints the
#                              one apt-get line that would bring them, and goes on
set -u
here=$(dirname "$0")
mode=${1:-}
[ $# -gt 0 ] && shift

listed() {
    for group in "$@"; do
        sed -n "s/^$group[[:space:]]\{1,\}\([^[:space:]#]*\).*/\1/p" "$here/packages"
    done
}

debian_like() {
    command -v dpkg-query >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1
}

# The packages not installed; npm is not wanted where a node from elsewhere brings its own.
missing() {
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' $(listed "$@") 2>/dev/null |
                sed -n 's/ installed$//p')
    for p in $(listed "$@"); do
        [ "$p" = npm ] && command -v npm >/dev/null 2>&1 && continue
        printf '%s\n' "$installed" | grep -qx "$p" || printf '%s ' "$p"
    done
}

what() {
    case "$*" in
        *test*) echo "the whole game and its tests" ;;
        *) echo "the whole game (sound, the window, its icon and font)" ;;
    esac
}

advise() {  # $1: the missing packages
    echo "deps: not installed, for $(what "$groups"): $1; to install them: sudo apt-get install --no-install-recommends $1" >&2
}

run_apt() {  # sudo... -- packages
    apt="env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600"
    echo "+ $sudo apt-get install -y --no-install-recommends $*" >&2
    # A machine whose package lists were never fetched knows no package: fetch them once.
    $sudo $apt install -y --no-install-recommends "$@" ||
        { $sudo $apt update && $sudo $apt install -y --no-install-recommends "$@"; }
}

groups="$*"
[ -n "$groups" ] || { echo "usage: $0 missing|install|auto GROUP..." >&2; exit 2; }

if ! debian_like; then
    [ "$mode" = missing ] && exit 0
    echo "deps: not a Debian-like system; $(what "$groups") needs (as Debian names them): $(listed "$@" | tr '\n' ' ')" >&2
    [ "$mode" = install ] && exit 1
    exit 0
fi

need=$(missing "$@" | sed "s/ *$//")
case "$mode" in
    missing) printf '%s\n' "$need"; exit 0 ;;
    install|auto) ;;
    *) echo "usage: $0 missing|install|auto GROUP..." >&2; exit 2 ;;
esac
[ -n "$need" ] || exit 0

if [ "$(id -u)" -eq 0 ]; then
    sudo=
elif [ "$mode" = install ] && command -v sudo >/dev/null 2>&1; then
    sudo=sudo
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    sudo="sudo -n"
else
    sudo=none
fi
if [ "$mode" = auto ] && { [ "${NO_DEPS:-}" = 1 ] || [ "$sudo" = none ]; }; then
    advise "$need"
    exit 0
fi
if [ "$sudo" = none ]; then
    echo "deps: neither root nor sudo to install $need" >&2
    exit 1
fi
# shellcheck disable=SC2086
if ! run_apt $need; then
    [ "$mode" = install ] && exit 1
    echo "deps: the installation failed; going on with what is there" >&2
    advise "$need"
fi
exit 0
