#!/usr/bin/env bash
# How often a game waiting for a key in its window wakes: the voluntary and involuntary context
# switches of all its threads, from /proc, over some seconds after a tune has played (a NO GOOD),
# on an Xvfb display of its own. Only the cursor's blink should wake it: 70 / 8 = 8.75 changes a
# second, each drawn with one wait for the X server to take the picture.
# Usage: bench/wakeups-window.sh [path/to/numcross] [seconds] [extra options...]
set -euo pipefail
binary=$(realpath "${1:-build/numcross}")
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
work=$(mktemp -d)
xvfb="" game=""
trap 'kill $game $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 number <&"$displayfd"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY

"$binary" --window --seed-time 12:34:56.78 --printer "$work/printer.prn" "$@" </dev/null >/dev/null 2>&1 &
game=$!
window=$(xdotool search --sync --classname numcross | head -1)
sleep 1
xdotool key --window "$window" n a  # pick the first number and miss: the NO GOOD tune and the idle count
sleep 3

switches() { cat /proc/"$game"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
before=$(switches)
sleep "$seconds"
after=$(switches)
awk -v n=$((after - before)) -v s="$seconds" -v t="$(ls /proc/"$game"/task | wc -l)" \
    'BEGIN { printf "window: wake-ups while waiting for a key: %.1f a second (%d in %d s, %d thread(s))\n", n / s, n, s, t }'
xdotool key --window "$window" F9 2>/dev/null || true
wait "$game" || true
