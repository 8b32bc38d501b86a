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

# The words bash offers for the command line typed so far (the cursor at its end), one a line, each
# once as readline shows them. The usage lines of --help name options too, so an option that takes
# a value comes both bare (--printer PATH) and with its = (--printer=PATH).
offered() {
    COMP_LINE="numcross $*" COMP_POINT=${#COMP_LINE}
    COMP_WORDS=(numcross "$@") COMP_CWORD=$#
    COMPREPLY=()
    _longopt numcross "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort -u
}

check() {  # what is typed (the last word the one completed), then the words expected
    local typed=$1 got
    shift
    got=$(eval "offered $typed" | tr '\n' ' ')
    if [ "$got" != "$* " ]; then
        echo "FAIL: after 'numcross $typed' bash offers '$got', not '$* '" >&2
        failures=$((failures + 1))
    fi
}

check "--pri" --print --printer --printer=
check "--s" --screenshot --screenshot= --seed-time --seed-time=
check "--ver" --version
check "--no" --no-mouse
check "--w" --window
touch "$work/pale.psf" "$work/plain.psf"
cd "$work" || exit 1
check "--font pl" plain.psf
check "--mute --printer pa" pale.psf

[ "$failures" -eq 0 ] && echo "the completion offers numcross's options and files"
exit $((failures > 0))
