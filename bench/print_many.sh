#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The time to print 1,000 puzzles without playing: one run of --print with 1,000 times of day, to a
# file and to standard output (the null device), least and median of a few runs, with the time of
# building as many puzzles on the headless console beside it (numcross_bench, where it is built)
# and the time of the same lines appended to a file with nothing else (numcross_append_lines).
# Usage: bench/print_many.sh [path/to/numcross] [count] [runs]
set -euo pipefail
binary=$(realpath "${1:-build/numcross}")
count=${2:-1000}
runs=${3:-7}
times=()
for ((i = 0; i < count; i++)); do
    times+=(--seed-time "$(printf '%02d:%02d:%02d.%02d' $((i / 3600 % 24)) $((i / 60 % 60)) $((i % 60)) $((i * 7 % 100)))")
done
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

# Least and median of the runs' wall times, in seconds, of the command given.
measure() {
    local run start end
    for ((run = 0; run < runs; run++)); do
        rm -f "$folder/out.prn"
        start=$(date +%s%N)
        "$@"
        end=$(date +%s%N)
        echo $((end - start))
    done | sort -n | awk -v n="$count" -v what="$label" '
        { t[NR] = $1 / 1e9 }
        END { printf "%-34s least %.3f s, median %.3f s (%.3f ms a puzzle)\n", what, t[1], t[int((NR + 1) / 2)], 1000 * t[1] / n }'
}

label="--print $count to a file:" measure "$binary" --print "${times[@]}" --printer "$folder/out.prn"
label="--print $count to standard output:" measure sh -c '"$@" >/dev/null' sh "$binary" --print "${times[@]}" --printer -
# The kernel's part: the same lines appended as many times, a line a write, by a program that does
# nothing else (numcross_append_lines, where it is built).
append_binary=$(dirname "$binary")/numcross_append_lines
if [ -x "$append_binary" ]; then
    "$binary" --print --seed-time 12:34:56.78 --printer "$folder/one.prn"
    label="$((count * $(wc -l <"$folder/one.prn"))) lines appended alone:" measure \
        "$append_binary" "$folder/one.prn" "$count" "$folder/out.prn"
fi
bench_binary=$(dirname "$binary")/numcross_bench
if [ -x "$bench_binary" ]; then
    "$bench_binary" --benchmark_filter='BM_Construction$' --benchmark_format=csv 2>/dev/null |
        awk -F, -v n="$count" '/^"BM_Construction"/ {
            printf "%-34s %.3f s (%.3f ms a puzzle, numcross_bench)\n", "building " n " alone:", n * $3 / 1e9, $3 / 1e6 }'
fi
