#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The mouse in the terminal: its reports asked for while the game has the terminal and given
# back on every way out, none with --no-mouse, and a click written to the game's own
# pseudo-terminal acting as the keys it stands for.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
game=$binary

# What tmux knows of the pane's mouse modes: "1 1" while presses are reported in the SGR form.
modes() { tmx display-message -t "$session" -p '#{mouse_standard_flag} #{mouse_sgr_flag}'; }
expect_modes() {  # what, modes
    for _ in $(seq 30); do
        [ "$(modes)" = "$2" ] && break
        sleep 0.1
    done
    expect "$1 (modes $(modes))" test "$(modes)" = "$2"
}

start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"
expect_modes "reports on while playing" "1 1"
keys F9
wait_for_exit
expect_modes "reports off after F9" "0 0"
expect "the terminal's modes restored after F9" terminal_restored

start_game --seed-time 12:34:56.78 --no-mouse
wait_for_text "NUMBER LIST"
expect_modes "--no-mouse asks for no reports" "0 0"
keys F9
wait_for_exit

# Ctrl-Z gives the shell the terminal without them; fg takes them back.
tmx respawn-pane -k -t "$session" "bash -i"
sleep 0.5
keys "cd '$work' && rm -f status && '$game' --seed-time 12:34:56.78; echo \$? >status" Enter
wait_for_text "NUMBER LIST"
expect_modes "reports on in an interactive shell" "1 1"
keys C-z
sleep 0.5
expect_modes "reports off after Ctrl-Z" "0 0"
keys "fg" Enter
wait_for_text "NUMBER LIST"
expect_modes "reports on again after fg" "1 1"
# The game is the pane's shell's child: other tests may run the same binary at the same time.
shell=$(tmx display-message -t "$session" -p '#{pane_pid}')
kill -TERM "$(pgrep -n -P "$shell" -f -- "^$game --seed-time 12:34:56.78" || echo 0)" 2>/dev/null || true
for _ in $(seq 30); do [ -s "$work/status" ] && break; sleep 0.1; done
expect "SIGTERM ended the game" test -s "$work/status"
expect_modes "reports off after SIGTERM" "0 0"

# A click, as exact bytes on the game's own pseudo-terminal: on entry 41 (row 4, field columns
# 10-15, terminal columns 19-30), which picks it, then on the same entry again, which gives the
# pick up.
fifo="$work/feed"
mkfifo "$fifo"
cat >"$work/fed" <<FED
#!/bin/sh
exec python3 '$here/pty_feed.py' '$fifo' '$game' "\$@"
FED
chmod +x "$work/fed"
binary="$work/fed"
start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"
exec 3<>"$fifo"
printf 'w %s\n' "$(printf '\033[<0;30;4M\033[<0;30;4m' | od -An -tx1 | tr -d ' \n')" >&3
for _ in $(seq 30); do [ "$(cursor)" = "4 51" ] && break; sleep 0.1; done
expect "a click on entry 41 picks it: the placement cursor on the board (cursor $(cursor))" test "$(cursor)" = "4 51"
expect_row 20 "#=   9557"
printf 'w %s\n' "$(printf '\033[<0;19;4M\033[<0;19;4m' | od -An -tx1 | tr -d ' \n')" >&3
for _ in $(seq 30); do [ "$(cursor)" = "4 21" ] && break; sleep 0.1; done
expect "a click on the picked entry gives the pick up: the list cursor on it (cursor $(cursor))" test "$(cursor)" = "4 21"
# A double click (two presses on one cell at once) is one click: the entry stays picked. A click
# there after 400 ms is a click again, and gives the pick up.
click=$(printf '\033[<0;30;4M\033[<0;30;4m' | od -An -tx1 | tr -d ' \n')
printf 'w %s\n' "$click$click" >&3
for _ in $(seq 30); do [ "$(cursor)" = "4 51" ] && break; sleep 0.1; done
sleep 0.5
expect "a double click on entry 41 picks it once (cursor $(cursor))" test "$(cursor)" = "4 51"
printf 'w %s\n' "$click" >&3
for _ in $(seq 30); do [ "$(cursor)" = "4 21" ] && break; sleep 0.1; done
expect "a click 400 ms after the double click gives the pick up (cursor $(cursor))" test "$(cursor)" = "4 21"
# "F9-QUIT" is row 24, screen columns 22-28: terminal columns 43-56.
printf 'w %s\n' "$(printf '\033[<0;56;24M\033[<0;56;24m' | od -An -tx1 | tr -d ' \n')" >&3
wait_for_exit
expect "a click on F9-QUIT ends the game with status 0" test "$(exit_status)" = 0
exec 3>&-
finish
