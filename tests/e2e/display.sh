#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# --window where there is no display to be had: none named, a name that means nothing, a display
# nobody listens at, one that takes the connection and never answers; and an X server that goes
# away under a running game. Each is one line of the game's own and status 2, nothing else on
# standard error, and no wait longer than a few seconds (a game still waiting after 20 is killed).
# The display numbers are free ones above 4000; the deaf display is an abstract socket, no file.
# Usage: display.sh path/to/numcross. Exits 77 (skipped) without Xvfb and xdotool.
source "$(dirname "$0")/lib.sh"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER

# A display number of no X server: no socket file, and its abstract socket name free. With
# "listen", the name is bound and listened at, and nothing is ever answered: the number is
# printed once the socket listens, and it listens until the helper is killed.
cat >"$work/display_number.py" <<'PY'
import os, socket, sys, time
for number in range(4000 + os.getpid() % 1000, 6000):
    if os.path.exists(f"/tmp/.X11-unix/X{number}"):
        continue
    deaf = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        deaf.bind(f"\0/tmp/.X11-unix/X{number}".encode())
    except OSError:
        deaf.close()
        continue
    if sys.argv[1] == "free":
        print(number)
        sys.exit(0)
    deaf.listen(16)
    print(number, flush=True)
    while True:
        time.sleep(60)
PY

no_window() {  # name, the display's name or "-" for none, the line expected
    local status=0 started elapsed
    started=$(date +%s%N)
    if [ "$2" = - ]; then
        env -u DISPLAY timeout -s KILL 20 "$binary" --window </dev/null >"$work/out" 2>"$work/err" || status=$?
    else
        DISPLAY=$2 timeout -s KILL 20 "$binary" --window </dev/null >"$work/out" 2>"$work/err" || status=$?
    fi
    elapsed=$((($(date +%s%N) - started) / 1000000))
    expect "$1: status 2 (got $status)" test "$status" = 2
    expect "$1: the one line '$3' (got '$(cat "$work/err")')" test "$(cat "$work/err")" = "$3"
    expect "$1: said within 10 s (took $elapsed ms)" test "$elapsed" -lt 10000
}

free=$(python3 "$work/display_number.py" free)
coproc deaf { exec python3 "$work/display_number.py" listen; }
read -r -t 10 deafNumber <&"${deaf[0]}"
trap 'kill "$deaf_PID" 2>/dev/null || true; cleanup' EXIT

no_window "no display named" - \
    "numcross: cannot open a window: no display is named (DISPLAY, WAYLAND_DISPLAY); try --terminal"
no_window "a name that means nothing" garbage \
    'numcross: cannot open a window: no display answers at "garbage"; try --terminal'
no_window "nobody listens" ":$free" \
    "numcross: cannot open a window: no display answers at \":$free\"; try --terminal"
no_window "nobody listens, a screen named" ":$free.0" \
    "numcross: cannot open a window: no display answers at \":$free.0\"; try --terminal"
no_window "the display takes the connection and never answers" ":$deafNumber" \
    "numcross: cannot open a window: no display answers at \":$deafNumber\"; try --terminal"
kill "$deaf_PID"
trap cleanup EXIT

# ---- The X server goes away under a game started from a terminal ----
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; finish; exit 77; }
done
start_xvfb
number=$xvfb_number
start_command --stderr "$work/err" env "DISPLAY=:$number" "'$binary'" --window --mute --printer "'$work/printer.prn'"
DISPLAY=:$number xdotool search --sync --classname numcross >/dev/null
sleep 1  # the game is playing
kill "$xvfb"
wait_for_exit || true
expect "the display went away: status 2 (got $(exit_status))" test "$(exit_status)" = 2
expect "the display went away: the one line (got '$(cat "$work/err")')" \
    test "$(cat "$work/err")" = "numcross: the display went away"
expect "the terminal it was started from keeps its modes" cmp -s "$work/stty.before" "$work/stty.after"

finish
