#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game starts in a real terminal, draws its board in colour, and F9 restores the terminal.
source "$(dirname "$0")/lib.sh"

start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"

# Each 40-column cell is two terminal cells: the title stands at columns 17-62.
expect_row 1 "        NUMBER CROSSWORD PUZZLE"
expect_row 3 "NUMBER LIST        123456789012345"
expect_row 22 "F1-DISPLAY SOLUTION"
expect_row 25 " CURSORS N=PICK#        A=ACROSS D=DOWN"

# Cell (1, 5) is a black square: brown behind row 4, terminal columns 59-60. Cyan for white cells.
colours=$(screen_colours | sed -n 4p)
expect "a brown black square on row 4" grep -qE $'\e\\[[0-9;]*(43|48;5;3)m' <<<"$colours"
expect "cyan white cells on row 4" grep -qE $'\e\\[[0-9;]*(46|48;5;6)m' <<<"$colours"

# The list cursor on the first slot: row 4, column 1.
expect "the cursor is shown" cursor_visible
expect "the cursor on the first list slot" test "$(cursor)" = "4 1"

keys F9
wait_for_exit
expect "exit status 0 after F9 (got $(exit_status))" test "$(exit_status)" = 0
# The terminal is back: the game's screen is gone from the pane.
expect "the game's screen is gone" absent "NUMBER"
expect "the terminal's modes are restored" terminal_restored

# A signal restores the terminal too, and ends with 128 + its number.
for signal in TERM INT HUP; do
    start_game
    wait_for_text "NUMBER LIST"
    kill -s "$signal" "$(game_pid)"
    wait_for_exit
    expected=$((128 + $(kill -l "$signal")))
    expect "SIG$signal ends with $expected (got $(exit_status))" test "$(exit_status)" = "$expected"
    expect "the terminal's modes are restored after SIG$signal" terminal_restored
done
finish
