# A puzzle kept and played on, with the real binary in tmux: quit after a MATCH, an ALREADY USED
# and a NO GOOD, play on with --resume to the same screen; a damaged kept file set aside; a
# crash between the writing of the file and its rename.
source "$(dirname "$0")/lib.sh"
kept="$work/state/numcross/12.34.56.78"
joined() { tmx capture-pane -t "$session" -p -J -S -; }  # lines the pane wraps, in one; its history too

# 12:34:56.78: 4777 (entry 26) stands across at the board's first cell; 136 (entry 1) does not
# stand across at the second.
start_game --seed-time 12:34:56.78 --mute
wait_for_text "NUMBER LIST"
keys Right Down Down Down Down Down N A
wait_for_text "MATCH"
keys N
wait_for_text "ALREADY USED"
sleep 2  # its tune
keys Up Up Up Up Up Left N Right A
wait_for_text "GUESSES= 1"
sleep 2
left=$(screen_colours)
expect "the kept file is there after the answers" test -f "$kept"
expect "the folders are the user's alone" test "$(stat -c %a "$work/state/numcross")" = 700
expect "it holds the three answers" test "$(grep -c -E 'MATCH|USED|NOGOOD' "$kept")" = 3
keys Escape 9
wait_for_exit
expect "F9 ends the game" test "$(exit_status)" = 0
expect "the restored terminal says the puzzle is kept" \
    grep -qxF "numcross: the puzzle of 12:34:56.78 is kept; numcross --resume plays it on" <(joined)

start_game --resume --mute
wait_for_text "GUESSES= 1"
sleep 0.5
expect "--resume shows the screen as it was left, with its colours" test "$(screen_colours)" = "$left"
expect "the list cursor is on the first entry" test "$(cursor)" = "4 1"
keys Escape 9
wait_for_exit

# Damaged: set aside under .bad, said in one line, and nothing else kept: status 2.
printf 'numcross kept puzzle 1\ntime 12:34:56.78\n26 A 1 1 MAT' >"$kept"
cp "$kept" "$work/damaged"
start_command "'$binary'" --resume --mute
wait_for_exit
expect "a damaged kept file: status 2" test "$(exit_status)" = 2
expect "it is set aside whole" cmp -s "$kept.bad" "$work/damaged"
expect "and the line says so" grep -qF "does not play on (cut short): it is kept as $kept.bad" <(joined)
expect "then: nothing is kept" grep -qF "numcross: no puzzle is kept" <(joined)

# A crash between the write and the rename: the file is the one before, whole.
if [ -n "${NUMCROSS_CRASH_AT_RENAME_LIB:-}" ]; then
    rm -f "$kept.bad"
    # Preloaded into the game alone: the harness renames files of its own.
    start_command env "LD_PRELOAD='$NUMCROSS_CRASH_AT_RENAME_LIB'" NUMCROSS_CRASH_AT_RENAME=2 \
        ASAN_OPTIONS=verify_asan_link_order=0 "'$binary'" --seed-time 12:34:56.78 --mute
    wait_for_text "NUMBER LIST"
    keys N Right A
    wait_for_text "GUESSES= 1"
    sleep 2
    keys N Right A
    wait_for_exit
    expect "the crash kills the game (got $(exit_status))" test "$(exit_status)" = 137
    expect "the kept file is the one before, whole" \
        test "$(cat "$kept")" = "$(printf 'numcross kept puzzle 1\ntime 12:34:56.78\n1 A 1 2 NOGOOD\nend 1')"
    expect "the new one was written in full beside it" grep -q "^end 2$" "$work/state/numcross/".12.34.56.78.*.tmp
    start_game --resume --mute
    wait_for_text "GUESSES= 1"
    expect "and plays on" grep -qF "GUESSES= 1" <(screen40)
    keys Escape 9
    wait_for_exit
fi
finish
