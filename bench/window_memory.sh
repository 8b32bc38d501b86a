#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What the window holds beside the floor of any SDL2 window: the resident memory of the game
# waiting for a key in its window, and of a bare SDL2 program that opens the same window the same
# way and blinks one cell (bench/sdl_blink.c), side by side in one Xvfb of the script's own. Then
# the mappings where the two differ by 64 kB or more, so that what the game holds above the floor
# can be named.
# Usage: bench/window_memory.sh [path/to/numcross] [runs]
set -euo pipefail
binary=$(realpath "${1:-build/numcross}")
runs=${2:-3}
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")
work=$(mktemp -d)
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"' EXIT

for tool in Xvfb xdotool cc c++ pkg-config; do
    command -v "$tool" >/dev/null || { echo "$tool is needed" >&2; exit 1; }
done
# shellcheck disable=SC2046
cc -O2 -o "$work/sdl_blink" "$here/sdl_blink.c" $(pkg-config --cflags --libs sdl2)
# The same program as a C++ program is one: with the C++ library that every C++ program maps.
# shellcheck disable=SC2046
c++ -O2 -x c++ -o "$work/sdl_blink_cxx" "$here/sdl_blink.c" $(pkg-config --cflags --libs sdl2) \
    -Wl,--no-as-needed -lstdc++ -Wl,--as-needed

exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 10 number <&"$displayfd"
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
export XDG_STATE_HOME="$work/state"

# kB resident, and of that anonymous (the heap's included), of a process.
resident() { awk '/^VmRSS/ { r = $2 } /^RssAnon/ { a = $2 } END { print r, a }' "/proc/$1/status"; }
# Each mapping's resident kB, by file (or [heap], [anon], [stack]).
mappings() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "[anon]" : $6 } /^Rss:/ { kb[name] += $2 }
         END { for (n in kb) print n, kb[n] }' "/proc/$1/smaps" | sort
}
# Starts a program and waits until its window is up and it has drawn and settled: sets $started.
start() {  # classname command...
    local class=$1
    shift
    "$@" </dev/null >/dev/null 2>"$work/err" &
    started=$!
    pids+=("$started")
    xdotool search --sync --classname "$class" >/dev/null
    sleep 3  # the game's start-up pauses; then it waits for a key, blinking
}

game_kb=() floor_kb=() cxx_kb=()
for run in $(seq "$runs"); do
    start sdl_blink "$work/sdl_blink_cxx"
    cxx=$started
    read -r cxx_rss _ < <(resident "$cxx")
    cxx_kb+=("$cxx_rss")
    kill "$cxx"
    wait "$cxx" 2>/dev/null || true
    start sdl_blink "$work/sdl_blink"
    floor=$started
    start numcross "$binary" --window --mute --seed-time 12:34:56.78 --printer "$work/printer.prn"
    game=$started
    read -r game_rss game_anon < <(resident "$game")
    read -r floor_rss floor_anon < <(resident "$floor")
    printf "run %d: numcross --window %6d kB (anonymous %5d), bare SDL2 window %6d kB (anonymous %5d): %+d kB\n" \
        "$run" "$game_rss" "$game_anon" "$floor_rss" "$floor_anon" $((game_rss - floor_rss))
    game_kb+=("$game_rss") floor_kb+=("$floor_rss")
    if [ "$run" = "$runs" ]; then
        echo "where they differ by 64 kB or more (kB: numcross, bare SDL2, difference):"
        join -a1 -a2 -e0 -o 0,1.2,2.2 <(mappings "$game") <(mappings "$floor") |
            awk '{ d = $2 - $3; if (d >= 64 || d <= -64) print d, $2, $3, $1 }' | sort -rn |
            awk '{ printf "  %6d %6d %+6d  %s\n", $2, $3, $1, $4 }'
    fi
    kill "$game" "$floor"
    wait "$game" "$floor" 2>/dev/null || true
done
least() { printf "%s\n" "$@" | sort -n | head -1; }
median() { printf "%s\n" "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
echo "numcross --window: least $(least "${game_kb[@]}") kB, median $(median "${game_kb[@]}") kB;" \
    "bare SDL2 window: least $(least "${floor_kb[@]}") kB, median $(median "${floor_kb[@]}") kB;" \
    "the same as a C++ program: least $(least "${cxx_kb[@]}") kB, median $(median "${cxx_kb[@]}") kB"
