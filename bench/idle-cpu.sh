#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The processor time a game uses while it waits for a key: started in tmux, measured from
# /proc over 10 seconds in the command loop, and again after F1 (the solution display's wait).
# Usage: bench/idle-cpu.sh [path/to/numcross] [seconds]
set -euo pipefail
binary=$(realpath "${1:-build/numcross}")
seconds=${2:-10}
session=idle
server="numcross-idle-$$"  # a tmux server of its own, so no other session is touched
ticks=$(getconf CLK_TCK)
printer=$(mktemp)
tmx() { tmux -L "$server" -f /dev/null "$@"; }
trap 'tmx kill-server 2>/dev/null || true; rm -f "$printer"' EXIT

tmx new-session -d -s "$session" -x 80 -y 25 "$binary --seed-time 12:34:56.78 --printer $printer"
sleep 1
pid=$(tmx list-panes -t "$session" -F '#{pane_pid}')

cpu_ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
measure() {
    local before after
    before=$(cpu_ticks)
    sleep "$seconds"
    after=$(cpu_ticks)
    awk -v t=$((after - before)) -v hz="$ticks" -v s="$seconds" \
        'BEGIN { printf "%.2f %% of one core (%.2f s of processor time in %d s)\n", 100 * t / hz / s, t / hz, s }'
}

printf 'waiting in the command loop:    '
measure
tmx send-keys -t "$session" F1
sleep 1
printf 'waiting in the solution display: '
measure
tmx send-keys -t "$session" F9
