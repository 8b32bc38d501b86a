# Shared by the end-to-end tests: the real binary in a detached tmux pane on a server of its own,
# through tmux_screen.py's command line (the harness that the Python tests use too), and the checks.
# Usage in a test: source lib.sh; start_game ARGS...; keys ...; screen; expect_text ...; finish
set -euo pipefail

binary=$(realpath "$1")
shift
work=$(mktemp -d)
session=game
failures=0
harness=$(realpath "$(dirname "${BASH_SOURCE[0]}")/tmux_screen.py")
# One harness process for the whole test, asked through two FIFOs: a command costs no start-up.
mkfifo "$work/harness.in" "$work/harness.out"
python3 -S "$harness" "$work" serve <"$work/harness.in" >"$work/harness.out" &
exec {to_harness}>"$work/harness.in" {from_harness}<"$work/harness.out"
harness() {
    local said status
    printf '%s\0' "$#" "$@" >&"$to_harness"
    IFS= read -r -d '' said <&"$from_harness" || true
    read -r status <&"$from_harness"
    printf '%s' "$said"
    return "$status"
}

tmx() { harness tmux "$@"; }  # tmux itself, on the test's own server
cleanup() {
    tmx kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Runs the words, read as a shell reads them, in a pane of 80 x 25 that stays when they end; their
# status, how they ended, the process and the terminal's modes before and after are kept.
# Options first: --close FD,... (streams closed), --stderr FILE.
start_command() {
    local options=()
    while [[ ${1:-} == --* ]]; do options+=("$1" "$2"); shift 2; done
    harness start "${options[@]}" -- "$@"
}
start_game() {
    start_command "'$binary'" "$@"
    wait_for_text "NUMBER CROSSWORD PUZZLE"
}

game_pid() { cat "$work/pid"; }  # written by the pane before the game starts

keys() { harness keys "$@"; }

# The pane's text, and the same with its colours as escape sequences.
screen() { harness screen; }
screen_colours() { harness screen --colours; }
row() { screen | sed -n "${1}p"; }
# The 40-column screen's own text: every second terminal cell of a pane of 80 columns.
screen40() { harness screen --40; }
row40() { screen40 | sed -n "${1}p"; }

wait_for_text() {  # text, tenths of a second
    harness wait "$1" "$(awk -v t="${2:-50}" 'BEGIN { print t / 10 }')" && return 0
    failures=$((failures + 1))
    return 1
}

# Until the file holds at least as many bytes as the other (a printout as long as its fixture).
wait_for_size_of() {  # file, file whose size it must reach
    for _ in $(seq 50); do
        [ "$(stat -c %s "$1" 2>/dev/null || echo 0)" -ge "$(stat -c %s "$2")" ] && break
        sleep 0.1
    done
    sleep 0.3  # and a moment for what would come after it
}

absent() { ! screen40 | grep -qF -- "$1"; }

expect_row() {  # row number, the text of the 40-column screen that the row must contain
    local got
    got=$(row40 "$1")
    if [[ "$got" != *"$2"* ]]; then
        echo "FAIL: row $1 should contain '$2' but reads '$got'"
        failures=$((failures + 1))
    fi
}

expect() {  # description, command...
    local what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}

exit_status() { harness status || true; }      # once the game has ended: as a shell says it
outcome() { harness outcome || echo "still running"; }  # "exit N" or "signal N"

# The terminal's modes are as they were before the game started.
terminal_restored() { harness restored; }

wait_for_exit() {
    harness status >/dev/null && return 0
    echo "FAIL: the program did not end"; failures=$((failures + 1))
    return 1
}

# The cursor position in the pane, as "row column" counting from 1.
cursor() { harness cursor; }
cursor_visible() { harness cursor-shown; }

finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
