# Shared by the end-to-end tests: the real binary in a detached tmux session of its own.
# Usage in a test: source lib.sh; start_game ARGS...; keys ...; screen; expect_text ...; finish
set -euo pipefail

binary=$(realpath "$1")
shift
work=$(mktemp -d)
socket="$work/tmux.sock"
session=game
failures=0

printf 'set -g default-terminal "%s"\nset -g remain-on-exit on\n' "${GAME_TERM:-tmux-256color}" >"$work/tmux.conf"
tmx() { tmux -S "$socket" -f "$work/tmux.conf" "$@"; }
cleanup() {
    tmx kill-server 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# Starts the game in a pane of 80 x 25 that stays after the program ends, so its status can be read.
start_game() {
    cat >"$work/run.sh" <<RUN
cd '$work' || exit 1
export XDG_STATE_HOME='$work/state'  # the puzzles it keeps stay in the test's own folder
rm -f status
stty -g >stty.before
sh -c 'echo \$\$ >pid; exec "\$0" "\$@"' '$binary' "\$@"
echo \$? >status.new
stty -g >stty.after
mv status.new status
RUN
    if tmx has-session -t "$session" 2>/dev/null; then
        tmx respawn-pane -k -t "$session" "sh '$work/run.sh' $*"
    else
        tmx new-session -d -s "$session" -x "${WIDTH:-80}" -y "${HEIGHT:-25}" -e LANG=C.UTF-8 -e COLORTERM= "sh '$work/run.sh' $*"
    fi
    wait_for_text "NUMBER CROSSWORD PUZZLE"
}

game_pid() { cat "$work/pid"; }

keys() { tmx send-keys -t "$session" "$@"; }

# The pane's text, and the same with its colours as escape sequences.
screen() { tmx capture-pane -t "$session" -p; }
screen_colours() { tmx capture-pane -t "$session" -p -e; }
row() { screen | sed -n "${1}p"; }
# The 40-column screen's own text: every second terminal cell of a pane of 80 columns.
screen40() { screen | sed -e 's/\(.\)./\1/g'; }
row40() { screen40 | sed -n "${1}p"; }

wait_for_text() {
    local text=$1 tries=${2:-50}
    for _ in $(seq "$tries"); do
        screen40 | grep -qF -- "$text" && return 0
        sleep 0.1
    done
    echo "FAIL: never saw '$text'"; screen; failures=$((failures + 1))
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

exit_status() {  # written by the pane's shell when the game has ended
    for _ in $(seq 50); do
        [ -s "$work/status" ] && break
        sleep 0.1
    done
    cat "$work/status" 2>/dev/null
}

# The terminal's modes are as they were before the game started.
terminal_restored() { cmp -s "$work/stty.before" "$work/stty.after"; }

wait_for_exit() {
    for _ in $(seq 50); do
        [ -s "$work/status" ] && return 0
        sleep 0.1
    done
    echo "FAIL: the program did not end"; failures=$((failures + 1))
    return 1
}

# The cursor position in the pane, as "row column" counting from 1.
cursor() { tmx display-message -t "$session" -p '#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}'; }
cursor_visible() { [ "$(tmx display-message -t "$session" -p '#{cursor_flag}')" = 1 ]; }

finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}
