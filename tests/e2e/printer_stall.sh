#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A printer that takes nothing, in a real terminal: the game gives up on it after five seconds,
# a signal or F9 still ends the game at once, and a reader that is only slow gets every byte.
source "$(dirname "$0")/lib.sh"
fixture=$(realpath "$1")
size=$(stat -c %s "$fixture")

# The printer is a FIFO that this shell holds open on descriptor 3 without reading, filled to
# the brim first: a printout is smaller than the smallest pipe, so on an empty one it would
# never wait. Sets filled to the bytes of filler in it.
full_printer() {
    exec 3<&-
    rm -f "$work/printer"
    mkfifo "$work/printer"
    exec 3<>"$work/printer"
    # dd stops with an error when the pipe is full, and says how much went in.
    filled=$({ LC_ALL=C dd if=/dev/zero of="$work/printer" bs=4096 count=256 oflag=nonblock 2>&1 || true; } |
        awk '/bytes/ { print $1 }')
}

start_printing() {
    full_printer
    start_game --seed-time 12:34:56.78 --printer "$work/printer"
    wait_for_text "NUMBER LIST"
    keys F5
    pressed=$(now)
}

for reader in none signal quit slow; do
    case $reader in
    none)  # nobody ever reads: the game reports the timeout, waits for a key and ends with 1
        start_printing
        wait_for_text "Device timeout" 80 || true
        took=$(since "$pressed")
        expect "the timeout comes five seconds after F5 (took $took s)" between "$took" 4.9 6.5
        expect_row 25 "Hit any key to return to system"
        keys x
        wait_for_exit || true
        expect "exit status 1 after the timeout (got $(exit_status))" test "$(exit_status)" = 1
        expect "the failure is on standard error" grep -qF "numcross: Device timeout" <(tmx capture-pane -t "$session" -p -S -50)
        expect "the terminal's modes are restored after the timeout" terminal_restored
        ;;
    signal)  # SIGTERM while the game waits on the printer ends it at once
        start_printing
        sleep 1
        expect "no timeout yet" absent "Device timeout"
        killed=$(now)
        kill -s TERM "$(game_pid)"
        wait_for_exit || true
        took=$(since "$killed")
        expect "SIGTERM during the wait ends with 143 (got $(exit_status))" test "$(exit_status)" = 143
        expect "SIGTERM ends the wait at once (took $took s)" between "$took" 0 1
        expect "the terminal's modes are restored after SIGTERM" terminal_restored
        ;;
    quit)  # F9 while the game waits on the printer quits at once
        start_printing
        sleep 1
        quit_during_wait "wait"
        ;;
    slow)  # a page every three seconds: two printouts get through in over five seconds, no failure
        start_printing
        sleep 0.5
        keys F5  # during the first printout: one more after it
        {
            sleep 3
            dd bs=4096 count=1 status=none
            sleep 3
            dd bs=4096 count=1 status=none
            timeout 20 head -c $((filled - 8192 + 2 * size))
        } <&3 >"$work/received"
        took=$(since "$pressed")
        expect "the reader took over five seconds (took $took s)" between "$took" 5 20
        expect "every byte arrived ($(stat -c %s "$work/received") of $((filled + 2 * size)))" \
            test "$(stat -c %s "$work/received")" -eq $((filled + 2 * size))
        expect "two whole printouts after the filler" \
            cmp -s <(tail -c $((2 * size)) "$work/received") <(cat "$fixture" "$fixture")
        sleep 0.5
        expect "no failure" absent "Device timeout"
        readout=$(row40 20)
        keys Down
        sleep 0.5
        expect "play goes on: the readout follows the cursor" test "$(row40 20)" != "$readout"
        keys F9
        wait_for_exit || true
        expect "exit status 0 after F9 (got $(exit_status))" test "$(exit_status)" = 0
        ;;
    esac
done
exec 3<&-

# A printer file that cannot be made: the screen has the console's report, and the line after
# the game the system's reason, naming the file.
start_game --seed-time 12:34:56.78 --printer "$work/missing/x"
wait_for_text "NUMBER LIST"
keys F5
wait_for_text "Hit any key" 20 || true
expect_row 24 "Device timeout"
keys x
wait_for_exit || true
expect "exit status 1 when the printer file cannot be made (got $(exit_status))" test "$(exit_status)" = 1
expect "the reason is said after the game, with the file's name" grep -qxF \
    "numcross: the printer $work/missing/x: No such file or directory" <(tmx capture-pane -t "$session" -p -S -50)
finish
