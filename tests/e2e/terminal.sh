#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The terminal's own keys and states: Ctrl-S does not freeze the game, Ctrl-Z gives the shell its
# terminal back and fg takes it again, keys are dropped while the terminal is too small to show the
# game, and any key ends the report of a failed printer, which a terminal of 24 rows shows whole.
source "$(dirname "$0")/lib.sh"

readout() { row40 20 | cut -c29-37; }
notice_shown() {  # the size notice, in the terminal's own cells
    for _ in $(seq 50); do
        screen | grep -qF "numcross needs" && return 0
        sleep 0.1
    done
    echo "FAIL: no size notice"; failures=$((failures + 1))
}

# ---- Ctrl-S is a key like any other ----
start_game --seed-time 12:34:56.78
wait_for_text "#=    136"
keys C-s Down
wait_for_text "#=    414" 20 || true
expect "Ctrl-S does not stop the output" test "$(readout)" = "#=    414"
keys C-q F9
wait_for_exit
expect "the terminal's modes are restored, flow control too" terminal_restored

# ---- Keys are dropped while the terminal is too small to show the game ----
start_game --seed-time 12:34:56.78
wait_for_text "#=    136"
tmx resize-window -t "$session" -x 30 -y 10
notice_shown
keys Down Down n Right
sleep 0.5
tmx resize-window -t "$session" -x 80 -y 25
wait_for_text "#=    136"
sleep 0.3
expect "nothing moved while the game could not be seen (cursor $(cursor))" test "$(cursor)" = "4 1"
expect "the readout is unchanged" test "$(readout)" = "#=    136"
tmx resize-window -t "$session" -x 30 -y 10
notice_shown
keys F9
wait_for_exit
expect "F9 still ends the game while it cannot be seen (status $(exit_status))" test "$(exit_status)" = 0
tmx resize-window -t "$session" -x 80 -y 25

# ---- Any key ends the report of a failed printer: Enter; 24 rows show it whole ----
tmx resize-window -t "$session" -x 80 -y 24
start_game --seed-time 12:34:56.78 --printer /dev/full
wait_for_text "NUMBER LIST"
expect "24 rows show the title on the first and the list's heading on the second" \
    test "$(row40 1 | cut -c9-31)/$(row40 2 | cut -c7-17)" = "NUMBER CROSSWORD PUZZLE/NUMBER LIST"
keys F5
wait_for_text "Hit any key to return to system"
expect "the report stands on the last two rows: '$(row40 23)' '$(row40 24)'" \
    test "$(row40 23 | cut -c1-31)/$(row40 24 | cut -c1-31)" = "Out of paper/Hit any key to return to system"
keys Enter
wait_for_exit || keys n
expect "Enter ends the report, with status 1 (got $(exit_status))" test "$(exit_status)" = 1
expect "the terminal's modes are restored after the report" terminal_restored
tmx resize-window -t "$session" -x 80 -y 25

# ---- Ctrl-Z and fg, from an interactive shell with job control ----
bytes="$work/bytes"
tmx new-session -d -s shell -x 80 -y 25 -e LANG=C.UTF-8 "sh -i"
tmx pipe-pane -t shell "cat >>'$bytes'"
type_line() { tmx send-keys -t shell "$1" Enter; }
shell_shows() {
    for _ in $(seq 50); do
        tmx capture-pane -t shell -p | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
game_shows() {  # the game's 40-column text in the shell's pane
    for _ in $(seq 50); do
        tmx capture-pane -t shell -p | sed -e 's/\(.\)./\1/g' | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    return 1
}
type_line "stty -g >'$work/shell.before'; '$binary' --seed-time 12:34:56.78"
game_shows "NUMBER LIST" || echo "FAIL: the game did not start in the shell"
sleep 0.3
: >"$bytes"
tmx send-keys -t shell C-z
expect "Ctrl-Z stops the game" shell_shows "Stopped"
stopped=$(od -An -c "$bytes" | tr -d ' \n')
expect "the cursor's shape is reset for the shell" grep -qF '033[2q' <<<"$stopped"
expect "the cursor is shown for the shell" test "$(tmx display-message -t shell -p '#{cursor_flag}')" = 1
type_line "stty -g >'$work/shell.stopped'"
sleep 0.5
expect "the shell has its modes back" cmp -s "$work/shell.before" "$work/shell.stopped"
: >"$bytes"
type_line "fg"
expect "fg repaints the whole screen" game_shows "NUMBER CROSSWORD PUZZLE"
expect "the list is back" game_shows "#=    136"
expect "the game's cursor shape is back" grep -qF '033[3q' <<<"$(od -An -c "$bytes" | tr -d ' \n')"
tmx send-keys -t shell Down
expect "the game takes keys again" game_shows "#=    414"
tmx send-keys -t shell F9
for _ in $(seq 50); do  # the game has let go of the terminal: its screen is gone
    tmx capture-pane -t shell -p | grep -qF "N U M B E R" || break
    sleep 0.1
done
sleep 0.2
type_line "stty -g >'$work/shell.after'"
sleep 0.5
expect "the modes are restored at the end" cmp -s "$work/shell.before" "$work/shell.after"
finish
