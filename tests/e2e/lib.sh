# SPDX-License-Identifier: MIT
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
xvfb=""
cleanup() {
    tmx kill-server 2>/dev/null || true
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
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

# A variable in the environment of the games started from here on (a session of the test's own holds
# the server up between games).
game_env() {  # name value
    tmx has-session -t holder 2>/dev/null || tmx new-session -d -s holder "sleep 600"
    tmx set-environment -g "$1" "$2"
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

# An X server of the test's own, killed at the end (or by `kill "$xvfb"`): sets xvfb to its process
# and xvfb_number to its display's number, once it answers there; its messages go to xvfb.log.
start_xvfb() {
    local displayfd
    exec {displayfd}<> <(:)
    Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb=$!
    xvfb_number=""
    read -r -t 10 xvfb_number <&"$displayfd" || true
    [ -n "$xvfb_number" ] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
    # Answered at last: the display's number comes before it takes connections.
    for _ in $(seq 100); do DISPLAY=:$xvfb_number xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.05; done
}

# Times in seconds on the wall clock, to two places.
now() { date +%s.%N; }
since() { awk -v from="$1" -v to="$(now)" 'BEGIN { printf "%.2f", to - from }'; }
between() { awk -v t="$1" -v low="$2" -v high="$3" 'BEGIN { exit !(t >= low && t < high) }'; }

# F9 while the game waits on its printer: the game ends with 0 at once, its terminal restored.
quit_during_wait() {  # what it waits for, as the checks name it
    local quit took
    keys F9
    quit=$(now)
    wait_for_exit || true
    took=$(since "$quit")
    expect "F9 during the $1 ends with 0 (got $(exit_status))" test "$(exit_status)" = 0
    expect "F9 ends the $1 at once (took $took s)" between "$took" 0 1
    expect "the terminal's modes are restored after F9 during the $1" terminal_restored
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
