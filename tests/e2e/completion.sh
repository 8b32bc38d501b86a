#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The bash completion that the package installs, in bash-completion's own shell functions: the
# long options from --help (those that take a value with their =), and file names after one that
# takes a file. Skipped (77) without bash-completion.
set -uo pipefail
binary=$(realpath "$1")
completion=$(realpath "$(dirname "$0")/../../data/numcross.bash-completion")
[ -r /usr/share/bash-completion/bash_completion ] || { echo "no bash-completion installed"; exit 77; }
source /usr/share/bash-completion/bash_completion
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program as bash finds it by its name.
mkdir "$work/bin" && ln -s "$binary" "$work/bin/numcross"
PATH="$work/bin:$PATH"
source "$completion"
failures=0
registered=$(complete -p numcross 2>&1)
[ "$registered" = "complete -F _longopt numcross" ] ||
    { echo "FAIL: the completion file registers '$registered', not bash-completion's _longopt" >&2; exit 1; }

# The words bash offers for the command line typed so far (the cursor at its end), one a line.
offered() {
    COMP_LINE="numcross $*" COMP_POINT=${#COMP_LINE}
    COMP_WORDS=(numcross "$@") COMP_CWORD=$#
    COMPREPLY=()
    _longopt numcross "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}"
}

# What is typed (the last word the one completed), then the words that must be among those offered.
# The usage lines of --help name options too, so that an option that takes a value may also come
# bare (--printer PATH) beside its form with = (--printer=PATH).
check() {
    local typed=$1 got word
    shift
    got=$(eval "offered $typed")
    for word in "$@"; do
        if ! grep -qxF -- "$word" <<<"$got"; then
            echo "FAIL: after 'numcross $typed' bash offers '$(tr '\n' ' ' <<<"$got")', not $word" >&2
            failures=$((failures + 1))
        fi
    done
}
# Files, where the word offered is the one file that begins so.
check_file() {
    local typed=$1 got
    got=$(eval "offered $typed")
    [ "$got" = "$2" ] || { echo "FAIL: after 'numcross $typed' bash offers '$got', not $2" >&2; failures=$((failures + 1)); }
}

check "--pri" --print --printer=
check "--s" --screenshot= --seed-time=
check "--ver" --version
check "--no" --no-mouse
check "--w" --window
if offered --pri | grep -qv '^--print'; then
    echo "FAIL: after 'numcross --pri' bash offers words that do not begin so" >&2
    failures=$((failures + 1))
fi
touch "$work/pale.psf" "$work/plain.psf"
cd "$work" || exit 1
check_file "--font pl" plain.psf
check_file "--mute --printer pa" pale.psf

[ "$failures" -eq 0 ] && echo "the completion offers numcross's options and files"
exit $((failures > 0))
