#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The time to print 1,000 puzzles without playing: one run of --print with 1,000 times of day.
# Usage: bench/print_many.sh [path/to/numcross] [count]
set -euo pipefail
binary=$(realpath "${1:-build/numcross}")
count=${2:-1000}
times=()
for ((i = 0; i < count; i++)); do
    times+=(--seed-time "$(printf '%02d:%02d:%02d.%02d' $((i / 3600 % 24)) $((i / 60 % 60)) $((i % 60)) $((i * 7 % 100)))")
done
start=$(date +%s.%N)
"$binary" --print "${times[@]}" --printer - >/dev/null
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$count" \
    'BEGIN { printf "--print of %d puzzles: %.3f s (%.2f ms a puzzle)\n", n, e - s, 1000 * (e - s) / n }'
