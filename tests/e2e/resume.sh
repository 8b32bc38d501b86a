# SPDX-License-Identifier: MIT
# A puzzle kept and played on, with the real binary in tmux: quit after a MATCH, an ALREADY USED
# and a NO GOOD, play on with --resume to the same screen; a kept puzzle played on by its time
# alone, or started afresh; a second game on a puzzle held by the first; names in the folder that
# are no regular file; a damaged kept file set aside, its text quoted; a crash between the writing
# of the file and its rename.
export NUMCROSS_TEST_STATE=shared  # every game here keeps its puzzles in one folder
source "$(dirname "$0")/lib.sh"
kept="$work/state/numcross/12.34.56.78"
joined() { tmx capture-pane -t "$session" -p -J -S -; }  # lines the pane wraps, in one; its history too
# A game on a pseudo-terminal of its own beside the pane's, to its end: what it wrote, and its status.
on_pty() {
    XDG_STATE_HOME="$work/state" TERM=xterm-256color python3 -c '
import os, pty, sys
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], sys.argv[1:])
out = b""
while True:
    try:
        chunk = os.read(fd, 65536)
    except OSError:
        break
    if not chunk:
        break
    out += chunk
sys.stdout.buffer.write(out)
sys.exit(os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1]))' "$binary" "$@"
}
# The answers a kept text holds, whatever its format.
answers_of() { grep -E '^[0-9]+ [ADN] |^end ' "$1"; }
# The kept text of N misses of entry 1 across at the board's second cell.
misses() {
    printf 'numcross kept puzzle 1\ntime 12:34:56.78\n'
    for _ in $(seq "$1"); do printf '1 A 1 2 NOGOOD\n'; done
    printf 'end %s\n' "$1"
}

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
    grep -qxF "numcross: the puzzle of 12:34:56.78 is kept in $kept with 3 answers; numcross --resume plays it on" <(joined)

start_game --resume --mute
wait_for_text "GUESSES= 1"
sleep 0.5
expect "--resume shows the screen as it was left, with its colours" test "$(screen_colours)" = "$left"
expect "the list cursor is on the first entry" test "$(cursor)" = "4 1"
keys Escape 9
wait_for_exit

# A kept puzzle's time alone plays it on: ten misses on the screen, one more kept with them.
misses 10 >"$kept"
start_game --seed-time 12:34:56.78 --mute
wait_for_text "GUESSES= 10"
expect "the time of a kept puzzle plays it on" grep -qF "GUESSES= 10" <(screen40)
keys N Right A
wait_for_text "GUESSES= 11"
keys Escape 9
wait_for_exit
expect "the file holds the eleven answers" cmp -s <(answers_of "$kept") <(answers_of <(misses 11))
expect "and the line says so" grep -qxF "numcross: the puzzle of 12:34:56.78, played on from 10 answers, is kept in $kept with 11 answers; numcross --resume plays it on" <(joined)

# --afresh: the kept file set aside whole, the puzzle's board empty.
misses 10 >"$kept"
start_game --seed-time 12:34:56.78 --mute --afresh
wait_for_text "NUMBER LIST"
sleep 0.5
expect "--afresh starts the puzzle over" absent "GUESSES="
keys Escape 9
wait_for_exit
expect "and leaves the ten answers in the .old file" cmp -s "$kept.old" <(misses 10)
expect "nothing kept in its place" test ! -e "$kept"
expect "the line says where they are" grep -qF "numcross: the puzzle of 12:34:56.78 starts afresh; what was kept of it is in $kept.old" <(joined)
misses 3 >"$kept"
start_game --seed-time 12:34:56.78 --mute --afresh
keys Escape 9
wait_for_exit
expect "never over an earlier .old" cmp -s "$kept.old" <(misses 10)
expect "but beside it" cmp -s "$kept.2.old" <(misses 3)

# A second game on a puzzle that the first one plays says so in one line, draws nothing and ends
# with status 2, whether it names the puzzle's time or asks for the one played last.
misses 10 >"$kept"
start_game --resume --mute
wait_for_text "GUESSES= 10"
for second in "--resume" "--seed-time 12:34:56.78" "--seed-time 12:34:56.78 --afresh"; do
    # shellcheck disable=SC2086
    said=$(on_pty $second --mute) && status=0 || status=$?
    expect "a second game ($second) ends with status 2 (got $status)" test "$status" = 2
    expect "in one line that says why (got: $said)" \
        test "$said" = "$(printf 'numcross: the puzzle of 12:34:56.78 is being played elsewhere\r')"
done
expect "the first game goes on" grep -qF "GUESSES= 10" <(screen40)
keys N Right A
wait_for_text "GUESSES= 11"
keys Escape 9
wait_for_exit
expect "and keeps its answers" cmp -s <(answers_of "$kept") <(answers_of <(misses 11))

# The answer is drawn first, then kept, then its tune: a kill in the tune finds it kept.
rm -f "$kept"*
start_game --seed-time 12:34:56.78 --mute
wait_for_text "NUMBER LIST"
keys N Right A
wait_for_text "NO GOOD"
kill -KILL "$(game_pid)"
wait_for_exit
expect "killed in its tune (got $(outcome))" test "$(outcome)" = "signal 9"
expect "the answer on the screen is kept" cmp -s <(answers_of "$kept") <(answers_of <(misses 1))

# The folder is the game's own: a link found in the kept file's place is set aside, and what it
# leads to is never written.
rm -f "$kept"*
misses 10 >"$work/outside"
ln -s "$work/outside" "$kept"
start_game --seed-time 12:34:56.78 --mute
wait_for_text "NUMBER LIST"
keys N Right A
wait_for_text "GUESSES= 1"
keys Escape 9
wait_for_exit
expect "the file a link led to is unchanged" cmp -s "$work/outside" <(misses 10)
expect "the link is set aside" test -L "$kept.bad"
expect "the answer is kept in a file of its own" cmp -s <(answers_of "$kept") <(answers_of <(misses 1))
expect "the line says so" grep -qF "numcross: $kept does not play on (a symbolic link): it is kept as $kept.bad" <(joined)
rm -f "$kept"*

# A kept file's text goes into the line that sets it aside quoted: no control of it reaches the
# terminal.
printf 'numcross kept puzzle \033]2;owned\a\033[2J\033[31m\rover\n' >"$kept"
said=$(on_pty --resume --mute) || true
expect "the line holds no control character" test "$(printf '%s' "$said" | tr -d '\r\n' | tr -d '[:print:]' | wc -c)" = 0
expect "but the text, quoted (got: $said)" grep -qF \
    '(kept by another version ("numcross kept puzzle \e]2;owned\a\e[2J\e[31m\rover"))' <<<"$said"
rm -f "$kept"*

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
        test "$(answers_of "$kept")" = "$(printf '1 A 1 2 NOGOOD\nend 1')"
    expect "the new one was written in full beside it" grep -q "^end 2$" "$work/state/numcross/".12.34.56.78.*.tmp
    start_game --resume --mute
    wait_for_text "GUESSES= 1"
    expect "and plays on" grep -qF "GUESSES= 1" <(screen40)
    keys Escape 9
    wait_for_exit
fi
finish
