#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# F5 in a real terminal appends one printout and play goes on where it was; F1 shows the solution.
source "$(dirname "$0")/lib.sh"
fixture=$(realpath "$1")

start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"
expect "nothing is printed before F5" test ! -e "$work/numcross.prn"

keys Right Down Down Down Down Down Down Down n   # the starter: ALREADY USED
wait_for_text "ALREADY USED"
sleep 2                                           # the tune has ended
before=$(screen_colours)
cursor_before=$(cursor)
keys F5
wait_for_size_of "$work/numcross.prn" "$fixture"
expect "one printout, byte for byte" cmp -s "$work/numcross.prn" "$fixture"
expect "the screen is unchanged by the printout" test "$(screen_colours)" = "$before"
expect "the cursor is where it was" test "$(cursor)" = "$cursor_before"
keys Down
wait_for_text "#=   5521"                           # play goes on from the same slot

keys F1
wait_for_text "SOLUTION"
expect_row 4 "4777  3198 1966"                    # grid row 1 in the solution at columns 4-18
keys N Down A                                     # play is over: nothing answers
sleep 0.5
expect "no answer after F1" absent "NO GOOD"
keys F5
sleep 1
expect "F5 still prints after F1" test "$(stat -c %s "$work/numcross.prn")" -eq $((2 * $(stat -c %s "$fixture")))

keys F9
wait_for_exit
expect "exit status 0 (got $(exit_status))" test "$(exit_status)" = 0
finish
