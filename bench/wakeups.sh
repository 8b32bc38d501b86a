#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How often a waiting game wakes: the voluntary and involuntary context switches of all its
# threads, from /proc, over some seconds after a tune has played (a NO GOOD), in the command loop.
# Usage: bench/wakeups.sh [path/to/numcross] [seconds] [extra options...]
set -euo pipefail
binary=$(realpath "${1:-build/numcross}")
seconds=${2:-10}
shift $(($# < 2 ? $# : 2))
server="numcross-wakeups-$$"
printer=$(mktemp)
tmx() { tmux -L "$server" "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -f "$printer"' EXIT

tmx new-session -d -s bench -x 80 -y 25 "$binary --seed-time 12:34:56.78 --printer $printer $*"
sleep 1
pid=$(tmx list-panes -t bench -F '#{pane_pid}')
tmx send-keys -t bench N A  # pick the first number and miss: the NO GOOD tune and the idle count
sleep 3

switches() { cat /proc/"$pid"/task/*/status | awk '/ctxt_switches/ { n += $2 } END { print n }'; }
before=$(switches)
sleep "$seconds"
after=$(switches)
awk -v n=$((after - before)) -v s="$seconds" -v t="$(ls /proc/"$pid"/task | wc -l)" \
    'BEGIN { printf "wake-ups while waiting for a key: %.1f a second (%d in %d s, %d thread(s))\n", n / s, n, s, t }'
tmx send-keys -t bench F9
