#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Playing in a real terminal: a refused pick, a miss and a match, read with their colours.
source "$(dirname "$0")/lib.sh"

start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"

# The starter, 5435, is entry 28: second panel column, row 11.
keys Right Down Down Down Down Down Down Down
wait_for_text "#=   5435"
keys n
wait_for_text "ALREADY USED"

# Entry 1, 136, tried across on the top left cell: NO GOOD and the first guess.
keys Left Up Up Up Up Up Up Up
wait_for_text "#=    136"
keys N A
wait_for_text "NO GOOD"
wait_for_text "GUESSES= 1" 60

# 136 stands down in grid column 8, rows 1-3.
keys N Right Right Right Right Right Right Right d
wait_for_text "MATCH"
wait_for_text "GUESSES= 1" 60
sleep 2
expect "MATCH is cleared after the tune" absent "MATCH"
# The digits on the board, grid column 8 being screen column 33.
for r in 4 5 6; do
    digit=$(row40 "$r" | cut -c33)
    expected=$(sed -n "$((r - 3))p" <<<$'1\n3\n6')
    expect "digit $expected on row $r" test "$digit" = "$expected"
done
expect "entry 1 is now magenta" grep -qE $'\e\\[[0-9;]*(35|38;5;5)m[^\e]*1 3 6' <<<"$(screen_colours | sed -n 4p)"

keys F9
wait_for_exit
expect "exit status 0 (got $(exit_status))" test "$(exit_status)" = 0
finish
