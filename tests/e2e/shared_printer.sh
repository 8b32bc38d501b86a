#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# One printer file shared by several games at once: each printout lands whole, and a printout that
# another process keeps the file from gets the same five seconds as any printer that takes nothing.
source "$(dirname "$0")/lib.sh"
fixture=$(realpath "$1")

# Fifty times of day for each of two runs, all different.
times_of() {  # first index
    for ((i = $1; i < $1 + 50; i++)); do
        printf -- '--seed-time %02d:%02d:%02d.%02d ' $((i / 3600 % 24)) $((i * 7 / 60 % 60)) $((i * 7 % 60)) $((i * 13 % 100))
    done
}
first=$(times_of 0)
second=$(times_of 50)

# Each time's printout alone, one file each.
mkdir "$work/alone"
for option in $first $second; do
    [ "$option" = --seed-time ] && continue
    "$binary" --print --seed-time "$option" --printer "$work/alone/$option.prn"
done

# Both runs at once, three times over, on one file.
for round in 1 2 3; do
    rm -f "$work/shared.prn"
    # shellcheck disable=SC2086
    "$binary" --print $first --printer "$work/shared.prn" &
    one=$!
    # shellcheck disable=SC2086
    "$binary" --print $second --printer "$work/shared.prn" &
    two=$!
    status=0
    wait "$one" || status=$?
    expect "round $round: the first run ends with 0 (got $status)" test "$status" = 0
    status=0
    wait "$two" || status=$?
    expect "round $round: the second run ends with 0 (got $status)" test "$status" = 0
    # The file cut before every title line must be the hundred printouts, in any order.
    report=$(python3 - "$work/shared.prn" "$work/alone" <<'CHECK'
import collections, pathlib, sys
data = pathlib.Path(sys.argv[1]).read_bytes()
title = b"NUMBER CROSS PUZZLE\r\n"
pieces = [title + p for p in data.split(title)[1:]] if data.startswith(title) else [data]
alone = collections.Counter(p.read_bytes() for p in pathlib.Path(sys.argv[2]).iterdir())
intact = sum((collections.Counter(pieces) & alone).values())
print(f"{intact} intact of {sum(alone.values())}, {len(pieces)} pieces, {len(data)} bytes")
sys.exit(0 if collections.Counter(pieces) == alone else 1)
CHECK
    ) && whole=yes || whole=no
    expect "round $round: every printout whole and each once ($report)" test "$whole" = yes
done

# Another process holds the file locked (as util-linux's flock does) for longer than the printer
# timeout, then for less.
for held in 7 2; do
    : >"$work/locked.prn"
    flock -x "$work/locked.prn" sleep "$held" >/dev/null 2>&1 &
    holder=$!
    while flock -n "$work/locked.prn" true; do sleep 0.01; done  # until it holds the lock
    started=$(now)
    status=0
    "$binary" --print --seed-time 12:34:56.78 --printer "$work/locked.prn" 2>"$work/err" || status=$?
    took=$(since "$started")
    if [ "$held" = 7 ]; then
        expect "held for 7 s: status 1 (got $status)" test "$status" = 1
        expect "held for 7 s: the failure is a device timeout" grep -qF "Device timeout" "$work/err"
        expect "held for 7 s: it comes after five seconds (took $took s)" between "$took" 4.9 6.5
        expect "held for 7 s: nothing was printed" test ! -s "$work/locked.prn"
    else
        expect "held for 2 s: status 0 (got $status)" test "$status" = 0
        expect "held for 2 s: the printout waited for the lock (took $took s)" between "$took" 1.9 4
        expect "held for 2 s: the whole printout" cmp -s "$work/locked.prn" "$fixture"
    fi
    wait "$holder" || true
done

# In play: F5 while this shell holds the file locked, then F9 during the wait ends the game at once.
: >"$work/locked.prn"
exec 5>>"$work/locked.prn"
flock -x 5
start_game --seed-time 12:34:56.78 --printer "$work/locked.prn"
wait_for_text "NUMBER LIST"
keys F5
sleep 1
quit_during_wait "wait for the lock"
expect "nothing was printed" test ! -s "$work/locked.prn"
exec 5>&-
finish
