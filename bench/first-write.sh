#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# From the start of each game given to its first screen's write, the games started side by side
# on a pty of 25 rows by numcross_spawn_times (least / median, in µs). bench/first_write.c is
# built here with cc and preloaded into each.
# Usage: bench/first-write.sh RUNS GAME... (each GAME is started with --seed-time 12:34:56.78
# --printer /dev/null)
set -euo pipefail
runs=$1
shift
here=$(dirname "$(realpath "$0")")
spawn=$(dirname "$(realpath "$1")")/numcross_spawn_times
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A state folder of its own: the player's kept puzzle of that time, or a game elsewhere holding it,
# would change or stop the start measured.
export XDG_STATE_HOME="$work/state"
cc -O2 -shared -fPIC -o "$work/first_write.so" "$here/first_write.c" -ldl
commands=()
index=0
for game in "$@"; do
    index=$((index + 1))
    commands+=(-- env LD_PRELOAD="$work/first_write.so" FIRST_WRITE_TIMES="$work/times.$index"
               "$game" --seed-time 12:34:56.78 --printer /dev/null)
done
"$spawn" --runs "$runs" --pty 25 --quiet 5 "${commands[@]}" >"$work/spawn.out" 2>&1 || { cat "$work/spawn.out" >&2; exit 1; }
index=0
for game in "$@"; do
    index=$((index + 1))
    sort -n "$work/times.$index" |
        awk -v game="$game" '{t[NR] = $1} END {printf "%.0f / %.0f µs  %s (%d starts)\n", t[1] / 1000, t[int((NR + 1) / 2)] / 1000, game, NR}'
done
