#!/usr/bin/env bash
# How the game ends in a real terminal when F9 is not the way out: by a signal (the terminal is
# restored, then the game dies by that signal, so the shell sees it), by a failure that nothing in
# the game expects, and at once when the printer would be its own screen.
source "$(dirname "$0")/lib.sh"
ulimit -c 0  # the tmux server, and so the game, inherit it: SIGQUIT leaves no core behind

# The game in the pane, its standard error in a file of its own; outcome says how it ended,
# "exit N" or "signal N", as its parent reads it from wait().
start_watched() { start_command --stderr "$work/stderr" "$@"; }
not_grep() { ! grep -q "$@"; }

# Each ending signal: the terminal restored, then death by the signal itself.
for signal in QUIT TERM INT HUP; do
    start_watched "'$binary'" --seed-time 12:34:56.78
    wait_for_text "NUMBER LIST"
    kill -s "$signal" "$(game_pid)"
    got=$(outcome)
    expect "SIG$signal: the game dies by it (got '$got')" test "$got" = "signal $(kill -l "$signal")"
    expect "SIG$signal: the terminal's modes are restored" terminal_restored
    expect "SIG$signal: the game's screen is gone" absent "NUMBER"
    expect "SIG$signal: nothing on standard error" test ! -s "$work/stderr"
done

# Ctrl-C in a shell loop around the game ends the loop too: the shell sees the game die by SIGINT.
cat >"$work/loop.sh" <<LOOP
for run in 1 2; do
    '$binary' --seed-time 12:34:56.78
    echo "run \$run ended with \$?" >>'$work/loop.log'
done
LOOP
tmx respawn-pane -k -t "$session" "bash '$work/loop.sh'"
wait_for_text "NUMBER LIST"
keys C-c
sleep 1.5
expect "Ctrl-C ends the loop around the game ($(cat "$work/loop.log" 2>/dev/null))" test ! -e "$work/loop.log"
expect "the loop's shell has ended" test "$(tmx display-message -t "$session" -p '#{pane_dead}')" = 1

# A printer on the game's own terminal is refused before the screen is taken: by any of its names.
echo 'exec "$1" --printer "$(tty)"' >"$work/own-tty.sh"
for printer in /dev/tty /dev/stdout "the terminal's own path"; do
    if [ "$printer" = /dev/tty ] || [ "$printer" = /dev/stdout ]; then
        start_watched "'$binary'" --printer "$printer"
    else
        start_watched sh "'$work/own-tty.sh'" "'$binary'"
    fi
    got=$(outcome)
    expect "--printer $printer: exit 2 (got '$got')" test "$got" = "exit 2"
    expect "--printer $printer: says it is the game's own terminal ($(head -1 "$work/stderr"))" \
        grep -q "own terminal" "$work/stderr"
done
# A device that is only the same kind of file as standard input is not the terminal.
env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --printer /dev/null </dev/null >/dev/null 2>"$work/stderr" || true
expect "--printer /dev/null with standard input from /dev/null is no terminal of the game's" \
    not_grep "own terminal" "$work/stderr"

# A failure nobody planned for, from the middle of the game (one allocation made to fail at F5):
# the terminal is restored, the failure is named, status 70.
if [ -n "${NUMCROSS_FAILING_NEW:-}" ]; then
    for failure in bad_alloc:"out of memory" runtime_error:"internal error: a failure on purpose"; do
        kind=${failure%%:*} said=${failure#*:}
        rm -f "$work/fail"
        start_watched env "LD_PRELOAD='$NUMCROSS_FAILING_NEW'" "NUMCROSS_FAIL_ALLOCATION='$work/fail'" \
            "NUMCROSS_FAILURE=$kind" "ASAN_OPTIONS=verify_asan_link_order=0" "'$binary'" --seed-time 12:34:56.78
        wait_for_text "NUMBER LIST"
        touch "$work/fail"
        keys F5
        got=$(outcome)
        expect "$kind: exit 70 (got '$got')" test "$got" = "exit 70"
        expect "$kind: the terminal's modes are restored" terminal_restored
        expect "$kind: the game's screen is gone" absent "NUMBER"
        expect "$kind: standard error says '$said' (got '$(cat "$work/stderr")')" \
            test "$(cat "$work/stderr")" = "numcross: $said"
    done
fi
finish
