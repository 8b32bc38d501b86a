#!/usr/bin/env bash
# Started with standard streams closed, one at a time and all together: the game plays where it
# has a terminal and sleeps while it waits, refuses to play where it has none, and a printout to a
# closed standard output is a failed printer, never bytes lost in a descriptor of the game's own.
source "$(dirname "$0")/lib.sh"
fixture=$(realpath "$1")
cd "$work"
unset DISPLAY WAYLAND_DISPLAY  # without a terminal the game would otherwise open a window

# The redirections that close each set of streams.
declare -A closing=([0]='<&-' [1]='>&-' [2]='2>&-' [0 1]='<&- >&-' [0 1 2]='<&- >&- 2>&-')
sets=(0 1 2 "0 1" "0 1 2")
closed() { [[ " $1 " == *" $2 "* ]]; }

# --print --printer -: the printout on an open standard output, byte for byte; on a closed one,
# the printer's fault at the first byte, with one puzzle and with many.
times=$(for h in $(seq 10 40); do printf ' --seed-time %02d:34:56.78' $((h % 24)); done)
for set in "${sets[@]}"; do
    for many in "" "$times"; do
        closed "$set" 1 || [ -z "$many" ] || continue
        what="--print${many:+ (31 puzzles)} with $set closed"
        rm -f out err
        status=0
        eval "\"\$binary\" --print --seed-time 12:34:56.78 $many --printer - >out 2>err ${closing[$set]}" || status=$?
        if closed "$set" 1; then
            expect "$what: exit status 1 (got $status)" test "$status" = 1
            closed "$set" 2 ||
                expect "$what: the printer's fault is said ($(cat err))" test "$(cat err)" = "numcross: Device fault (-)"
        else
            expect "$what: exit status 0 (got $status; stderr: $(head -c 300 err))" test "$status" = 0
            expect "$what: the printout, byte for byte" cmp -s out "$fixture"
        fi
    done
done

# Play in a pane whose streams are closed as the set says.
start_closed() {  # set, arguments of the game
    local set=$1
    shift
    start_command --close "${set// /,}" "'$binary'" "$@"
}
process_field() { awk -v n="$1" '{ print $n }' "/proc/$(game_pid)/stat"; }
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$(game_pid)/stat"; }

for set in "${sets[@]}"; do
    start_closed "$set" --seed-time 12:34:56.78 --mute
    if closed "$set" 0 || closed "$set" 1; then
        wait_for_exit
        expect "play with $set closed: exit status 2, not a terminal (got $(exit_status))" test "$(exit_status)" = 2
        closed "$set" 2 || expect "play with $set closed: it says why" grep -qF "not a terminal" <(tmx capture-pane -t "$session" -p -J -S -)
        continue
    fi
    wait_for_text "NUMBER LIST"
    sleep 0.5  # into the wait for a key
    before=$(cpu_ticks)
    sleep 1
    expect "play with $set closed: asleep while it waits (state $(process_field 3))" test "$(process_field 3)" = S
    expect "play with $set closed: no CPU time over a second ($before, then $(cpu_ticks) ticks)" \
        test "$(cpu_ticks)" = "$before"
    keys Up  # and it plays: the list cursor moves
    wait_for_text "#=   3349"
    keys F9
    wait_for_exit
    expect "play with $set closed: exit status 0 after F9 (got $(exit_status))" test "$(exit_status)" = 0
done
finish
