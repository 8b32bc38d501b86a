#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game in a window of its own, under Xvfb: the board's colours read back from the X screen,
# a placement's digits, F5's printout, a resize, F9, closing the window in the middle of a tune,
# and the screenshot taken without any display.
# Usage: window.sh path/to/numcross printout-fixture. Exits 77 (skipped) without the X tools.
source "$(dirname "$0")/lib.sh"
fixture=$(realpath "$1")
here=$(dirname "$(realpath "${BASH_SOURCE[0]}")")

for tool in Xvfb xdotool import convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
python=""
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c 'import Xlib' 2>/dev/null; then python=$candidate; break; fi
done
[ -n "$python" ] || { echo "SKIP: python3-xlib is not installed"; exit 77; }

# The window's picture: 756 x 420 dots (720 x 400 of text in a border of 18 and 10) scaled into
# the largest 4:3 rectangle of the window. A 40-column cell is 18 dots wide and 16 high.
pictureWidth=756
pictureHeight=420

# The window pixel of a dot, for a window of width x height.
pixel_of() {  # width height dot-x dot-y -> "x y"
    awk -v W="$1" -v H="$2" -v px="$3" -v py="$4" 'BEGIN {
        w = W; if (int(H * 4 / 3) < w) w = int(H * 4 / 3); h = int(w * 3 / 4)
        printf "%d %d\n", int((W - w) / 2) + int(px * w / 756), int((H - h) / 2) + int(py * h / 420) }'
}
# A 40-column cell's background: its ninth column, which is blank for every character but the
# line-drawing ones. A grid cell (r, c) of the board stands at row r + 3, column c + 25.
background_dot() { echo "$((18 + ($2 - 1) * 18 + 16)).5 $((10 + ($1 - 1) * 16 + 8)).5"; }

colour_at() {  # image x y -> #RRGGBB
    convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | grep -o '#[0-9A-F]\{6\}' | head -1
}
cell_background() {  # image width height row column
    local dot
    dot=$(background_dot "$4" "$5")
    # shellcheck disable=SC2046
    colour_at "$1" $(pixel_of "$2" "$3" $dot)
}
# Whether a colour shows anywhere in a 40-column cell: the dots of its glyph.
cell_shows() {  # image width height row column colour
    local x0 y0 x1 y1
    read -r x0 y0 < <(pixel_of "$2" "$3" $((18 + ($5 - 1) * 18)) $((10 + ($4 - 1) * 16)))
    read -r x1 y1 < <(pixel_of "$2" "$3" $((18 + $5 * 18)) $((10 + $4 * 16)))
    convert "$1" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" -depth 8 -format %c histogram:info:- | grep -q "$6"
}

cell_lacks() { ! cell_shows "$@"; }

brown='#AA5500' cyan='#00AAAA' yellow='#FFFF55' white='#FFFFFF' black='#000000'

# ---- The screenshot, without a display ----
env -u DISPLAY -u WAYLAND_DISPLAY "$binary" --screenshot "$work/shot.png" --seed-time 12:34:56.78 \
    </dev/null >"$work/out" 2>"$work/err" || echo "FAIL: --screenshot: status $? ($(cat "$work/err"))"
expect "the screenshot is 960 x 720" test "$(convert "$work/shot.png" -format '%wx%h' info:)" = 960x720
expect "screenshot: grid (5, 1) is a brown black square" test "$(cell_background "$work/shot.png" 960 720 8 26)" = "$brown"
expect "screenshot: grid (1, 1) is cyan" test "$(cell_background "$work/shot.png" 960 720 4 26)" = "$cyan"
expect "screenshot: the starter's digits are yellow" cell_shows "$work/shot.png" 960 720 10 38 "$yellow"
expect "screenshot: the title is bright white" cell_shows "$work/shot.png" 960 720 1 9 "$white"

# ---- A display of our own ----
start_xvfb
export DISPLAY=":$xvfb_number"
unset WAYLAND_DISPLAY
game=""
trap 'kill "$game" 2>/dev/null || true; cleanup' EXIT

start_window() {  # options...
    rm -f "$work/status"
    (status=0
     # A state folder for each game: the next game of the time would play on what this one kept.
     XDG_STATE_HOME=$(mktemp -d -p "$work") "$binary" --seed-time 12:34:56.78 "$@" </dev/null >"$work/out" 2>"$work/err" ||
         status=$?
     echo "$status" >"$work/status") &
    game=$!
    window=$(xdotool search --sync --classname numcross | head -1)
    sleep 1  # the start-up's pauses: the board, the starter and the list are drawn
}
shoot() {  # the window as the X screen shows it, cropped: $shot, $width, $height
    local x y
    eval "$(xdotool getwindowgeometry --shell "$window")"
    width=$WIDTH height=$HEIGHT x=$X y=$Y
    import -window root "$work/root.png"
    convert "$work/root.png" -crop "${width}x${height}+$x+$y" +repage "$work/window.png"
    shot="$work/window.png"
}
ended_with() {
    for _ in $(seq 50); do
        [ -s "$work/status" ] && break
        sleep 0.1
    done
    test "$(cat "$work/status" 2>/dev/null)" = "$1"
}

start_window --window --printer "$work/printer.prn"
shoot
expect "the window opens at 960 x 720 (got ${width}x$height)" test "${width}x$height" = 960x720
expect "grid (5, 1) is a brown black square" test "$(cell_background "$shot" "$width" "$height" 8 26)" = "$brown"
expect "grid (1, 8) is an open cyan cell" test "$(cell_background "$shot" "$width" "$height" 4 33)" = "$cyan"
expect "grid (1, 8) shows no digit yet" cell_lacks "$shot" "$width" "$height" 4 33 "$yellow"
expect "the starter's digits are yellow" cell_shows "$shot" "$width" "$height" 10 38 "$yellow"
expect "the title is bright white" cell_shows "$shot" "$width" "$height" 1 9 "$white"
expect "the border is black" test "$(colour_at "$shot" 3 3)" = "$black"
# zlib unpacked the font and was let go: the window holds nothing of it while it plays.
playing=$(pgrep -P "$game" -x numcross || true)
expect "zlib is not mapped while the window plays (process ${playing:-none})" \
    test -n "$playing" -a -z "$(grep '/libz\.so' "/proc/$playing/maps" 2>/dev/null)"

# The title says which puzzle, how far it is, what it is kept as and, for a while, where F5 printed.
title_is() {  # pattern: waits up to ten seconds for the title to match it
    for _ in $(seq 100); do
        xdotool getwindowname "$window" | grep -qE "$1" && return 0
        sleep 0.1
    done
    echo "(the title is \"$(xdotool getwindowname "$window")\")"
    return 1
}
expect "the title names the puzzle, nothing placed" title_is "^numcross — 12:34:56\.78 — 0 of 77 placed$"

xdotool key --window "$window" F5
wait_for_size_of "$work/printer.prn" "$fixture"
expect "F5 appends the printout, byte for byte" cmp -s "$work/printer.prn" "$fixture"
expect "the title says where F5 printed" title_is "^numcross — 12:34:56\.78 — 0 of 77 placed — printed to $work/printer\.prn$"

# 136, the first number, goes down from grid (1, 8): N, seven times Right, D.
xdotool key --window "$window" n Right Right Right Right Right Right KP_Right d
sleep 0.5
expect "after the MATCH one is placed, and the puzzle kept" \
    title_is "^numcross — 12:34:56\.78 — 1 of 77 placed — kept as .*/numcross/"
expect "the printer's notice leaves the title after a few seconds" \
    title_is "^numcross — 12:34:56\.78 — 1 of 77 placed — kept as [^—]*$"
shoot
for row in 4 5 6; do
    expect "the placed digit on screen row $row is yellow" cell_shows "$shot" "$width" "$height" $row 33 "$yellow"
    expect "on cyan" test "$(cell_background "$shot" "$width" "$height" $row 33)" = "$cyan"
done

# A wider window: the picture stays 4:3 in the middle, the border colour beside it.
xdotool windowsize "$window" 1200 600
sleep 0.5
shoot
expect "the window is 1200 x 600 (got ${width}x$height)" test "${width}x$height" = 1200x600
expect "beside the picture the border colour" test "$(colour_at "$shot" 50 300)" = "$black"
expect "the black square is still brown" test "$(cell_background "$shot" "$width" "$height" 8 26)" = "$brown"
expect "the placed digits still show" cell_shows "$shot" "$width" "$height" 5 33 "$yellow"

# The game ends on F9's press: its release then finds no window, which xdotool reports.
xdotool key --window "$window" F9 2>/dev/null || true
expect "F9 ends the game with status 0 (got $(cat "$work/status" 2>/dev/null))" ended_with 0
expect "the line after the game says where F5 printed and how often" \
    grep -qx "numcross: F5 printed 1 printout to $work/printer.prn" "$work/err"

# The desktop's "Play on the last puzzle": --window --resume plays on the puzzle kept last, and
# with nothing kept plays a new puzzle rather than saying so where nobody reads it.
play_on() {  # state-folder options...: the game in the window, without a --seed-time
    rm -f "$work/status"
    (status=0
     XDG_STATE_HOME=$1 "$binary" "${@:2}" --mute </dev/null >"$work/out" 2>"$work/err" || status=$?
     echo "$status" >"$work/status") &
    game=$!
    window=$(xdotool search --sync --classname numcross | head -1)
}
play_on "$work/nothing-kept" --window --resume
expect "with nothing kept a new puzzle is played" title_is "^numcross — [0-9:.]{11} — 0 of 77 placed$"
puzzle=$(xdotool getwindowname "$window" | awk '{ print $3 }')
expect "and said on standard error" grep -q "^numcross: no puzzle is kept" "$work/err"
xdotool key --window "$window" n a  # NO GOOD: the puzzle is kept
expect "its answer keeps it" title_is "^numcross — $puzzle — 0 of 77 placed — kept as .*/nothing-kept/numcross/"
xdotool key --window "$window" F9 2>/dev/null || true
expect "F9 ends the new puzzle (got $(cat "$work/status" 2>/dev/null))" ended_with 0
play_on "$work/nothing-kept" --window --resume
expect "--window --resume plays it on" title_is "^numcross — $puzzle — 0 of 77 placed — kept as "
xdotool key --window "$window" F9 2>/dev/null || true
expect "and F9 ends it (got $(cat "$work/status" 2>/dev/null))" ended_with 0

# Without a terminal and without --window, a named display gets the window. Closing it in the
# middle of the NO GOOD tune ends the game at once, with status 0.
start_window --printer "$work/printer2.prn" --mute  # no sound card here: no "no sound" line
xdotool key --window "$window" n a
sleep 0.3
"$python" "$here/close_window.py" "$window"
expect "closing the window ends the game with status 0 (got $(cat "$work/status" 2>/dev/null))" ended_with 0
expect "nothing on standard error but the puzzle kept after its NO GOOD" \
    grep -qxE "numcross: the puzzle of [0-9:.]{11} is kept in .+ with 1 answer; numcross --resume plays it on" "$work/err"
expect "and that in one line" test "$(wc -l <"$work/err")" = 1

# A signal while the window waits for a key wakes its wait through the program's wake-up pipe, and
# the game ends by it within a moment.
start_window --printer "$work/printer3.prn" --mute
kill -s TERM "$(xdotool getwindowpid "$window")"
for _ in $(seq 10); do [ -s "$work/status" ] && break; sleep 0.1; done
expect "SIGTERM ends the game in the window within a second (it has not ended)" test -s "$work/status"
expect "by the signal: status 143 (got $(cat "$work/status" 2>/dev/null))" ended_with 143

# No window to open, no font: said in a line, status 2.
status=0
env -u DISPLAY "$binary" --window </dev/null >"$work/out" 2>"$work/err" || status=$?
expect "--window without a display: status 2 (got $status)" test "$status" = 2
expect "it says no window opens ($(cat "$work/err"))" grep -q "^numcross: cannot open a window" "$work/err"
status=0
"$binary" --window --font "$work/no-such.psf" </dev/null >"$work/out" 2>"$work/err" || status=$?
expect "--font of no file: status 2 (got $status)" test "$status" = 2
expect "it names the font ($(cat "$work/err"))" grep -q "no-such.psf" "$work/err"

finish
