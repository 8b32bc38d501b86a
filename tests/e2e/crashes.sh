#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How the game dies of what it cannot end by itself: every signal whose default action ends a
# program, sent to a game waiting for a key, and a fault of its own. Each time the terminal is given
# back first (no mouse reports, no keypad mode, the shell's screen, the cursor shown), the game
# dies as the signal says, and what reached standard error meanwhile is on the real one.
# NUMCROSS_SANITIZED is set for the sanitizers' build, whose handlers end SIGSEGV, SIGBUS and
# SIGFPE with a report and status 1.
source "$(dirname "$0")/lib.sh"
ulimit -c 0  # the tmux server, and so the game, inherit it: the faults leave no core behind

start_watched() { start_command --stderr "$work/stderr" "$@"; }
not_grep() { ! grep -q "$@"; }
# The pane's modes, as "mouse keypad alternate cursor": "0 0 0 1" is the shell's terminal.
modes() { tmx display-message -t "$session" -p '#{mouse_any_flag} #{keypad_flag} #{alternate_on} #{cursor_flag}'; }
modes_given_back() {
    for _ in $(seq 20); do  # tmux may still be reading the last bytes
        [ "$(modes)" = "0 0 0 1" ] && return 0
        sleep 0.05
    done
    return 1
}
ended_as() {  # what, the outcome expected
    local got
    got=$(outcome)
    expect "$1: ends as '$2' (got '$got')" test "$got" = "$2"
    expect "$1: mouse, keypad, alternate screen off, the cursor shown (got '$(modes)')" modes_given_back
    expect "$1: the terminal's modes are restored" terminal_restored
}

start_watched "'$binary'" --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"
expect "the game's modes are on while it plays (got '$(modes)')" test "$(modes)" = "1 1 1 1"

rt_min=$(kill -l RTMIN) rt_max=$(kill -l RTMAX)
signals="SEGV ABRT BUS FPE ILL SYS TRAP USR1 USR2 ALRM VTALRM PROF XCPU XFSZ IO PWR STKFLT"
signals+=" $rt_min $((rt_min + 1)) $(((rt_min + rt_max) / 2)) $((rt_max - 1)) $rt_max"
for signal in $signals; do
    number=$(kill -l "$signal" 2>/dev/null || echo "$signal")
    [[ $signal =~ ^[0-9]+$ ]] && number=$signal
    expected="signal $number"
    if [ -n "${NUMCROSS_SANITIZED:-}" ] && [[ " SEGV BUS FPE " == *" $signal "* ]]; then expected="exit 1"; fi
    start_watched "'$binary'" --seed-time 12:34:56.78
    wait_for_text "NUMBER LIST"
    kill -s "$signal" "$(game_pid)"
    ended_as "signal $signal" "$expected"
done

# A signal that the game was started with ignored stays ignored: the game plays on.
start_watched sh -c "\"trap '' USR1; exec '$binary' --seed-time 12:34:56.78\""
wait_for_text "NUMBER LIST"
kill -s USR1 "$(game_pid)"
sleep 0.3
keys F9
ended_as "an ignored SIGUSR1, then F9" "exit 0"

# A fault in the game, brought in by a library of the test's: what was on standard error, the
# sanitizers' report among it, comes out on the real one once the terminal is back.
# A stack run out of room is a SIGSEGV that only a handler on a stack of its own can take.
if [ -n "${NUMCROSS_FAULT_AT_LIB:-}" ]; then
    for fault in heap:heap-buffer-overflow stack:stack-overflow; do
        kind=${fault%%:*}
        expected="signal $(kill -l SEGV)" report="fault_at_file: a fault on purpose"
        if [ -n "${NUMCROSS_SANITIZED:-}" ]; then expected="exit 1" report="AddressSanitizer: ${fault#*:}"; fi
        rm -f "$work/fault"
        start_watched env "LD_PRELOAD='$NUMCROSS_FAULT_AT_LIB'" "NUMCROSS_FAULT_AT='$work/fault'" \
            "NUMCROSS_FAULT=$kind" "ASAN_OPTIONS=verify_asan_link_order=0" "'$binary'" --seed-time 12:34:56.78
        wait_for_text "NUMBER LIST"
        touch "$work/fault"
        keys F5  # a printout, which takes memory: a frame may need none
        ended_as "a $kind fault" "$expected"
        expect "a $kind fault: its line on standard error (got '$(head -c 300 "$work/stderr")')" \
            grep -q "fault_at_file: a fault on purpose" "$work/stderr"
        expect "a $kind fault: '$report' on standard error" grep -q "$report" "$work/stderr"
        expect "a $kind fault: no escape sequence of the game's in standard error" not_grep $'\x1b' "$work/stderr"
    done
fi
finish
