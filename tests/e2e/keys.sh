#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keys as byte streams with exact pauses, written to the game's own pseudo-terminal, and what each
# does in the number list and in placement: no letter ever comes out of the inside of a sequence.
source "$(dirname "$0")/lib.sh"
here=$(cd "$(dirname "$0")" && pwd)
game=$binary
fifo="$work/feed"
mkfifo "$fifo"
sent=0

# The game on a pseudo-terminal of its own with this TERM (and ESCDELAY, if given), shown in the pane.
start_fed() {
    cat >"$work/fed" <<FED
#!/bin/sh
exec env -u ESCDELAY ${2:+ESCDELAY=$2} TERM=$1 python3 '$here/pty_feed.py' '$fifo' '$game' "\$@"
FED
    chmod +x "$work/fed"
    binary="$work/fed"
    start_game --seed-time 12:34:56.78
    wait_for_text "NUMBER LIST"
}

# Writes its words to the game: hex bytes, or +SECONDS for a pause; returns once all is written.
feed() {
    sent=$((sent + 1))
    for word; do
        case $word in
            +*) echo "s ${word#+}" ;;
            *) echo "w $word" ;;
        esac
    done >"$fifo"
    echo "a $work/sent.$sent" >"$fifo"
    for _ in $(seq 50); do
        [ -e "$work/sent.$sent" ] && break
        sleep 0.1
    done
    sleep 0.5  # for the game to act on it
}

cursor_at() { [ "$(cursor)" = "$1" ]; }
row_shows() {  # row, text: within two seconds
    for _ in $(seq 20); do
        [[ "$(row40 "$1")" == *"$2"* ]] && return 0
        sleep 0.1
    done
    return 1
}
running() { [ ! -s "$work/status" ]; }

# The list cursor starts on entry 1 (screen row 4, column 1: pane column 1). In placement the
# cursor stands one cell right and down of the board's top left (pane row 5, column 53), where
# entry 1, 136, fits neither way.
#   name | TERM | ESCDELAY | where | bytes | what must hold
cases=(
    "ESC, 100 ms, [D is Left|screen||list|1b +0.1 5b44|cursor_at '4 33'"
    "ESC, 100 ms, OA is Up|screen||list|1b +0.1 4f41|cursor_at '23 1'"
    "Ctrl+Left is Left, not D|screen||place|1b5b313b3544|cursor_at '5 51' && absent 'NO GOOD'"
    "Shift+Up is Up, not A|screen||place|1b5b313b3241|cursor_at '4 53' && absent 'NO GOOD'"
    "the Linux console's F1|linux||list|1b5b5b41|row_shows 3 SOLUTION"
    "the Linux console's F1 under another TERM|screen||list|1b5b5b41|row_shows 3 SOLUTION"
    "a stray byte takes nothing with it|screen||list|e9 6e|cursor_at '4 51'"
    "a stray byte ends a pending Escape|screen||list|1b e9 +0.05 39|running && cursor_at '4 1'"
    "ESCDELAY is honoured: 50 ms, then [D is two keys|screen|50|place|1b +0.2 5b44|wait_for_text 'NO GOOD' 10 && wait_for_text 'GUESSES= 1' 30"
)
for row in "${cases[@]}"; do
    IFS='|' read -r name term delay where bytes check <<<"$row"
    start_fed "$term" "$delay"
    if [ "$where" = place ]; then
        feed 6e 1b5b43 1b5b42
        expect "$name: the placement cursor" cursor_at "5 53"
    fi
    # shellcheck disable=SC2086
    feed $bytes
    expect "$name" eval "$check"
    keys F9
    wait_for_exit
done
finish
