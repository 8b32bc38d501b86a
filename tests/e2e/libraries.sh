#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The sound's, the window's and the pictures' libraries are loaded when they are needed, and not
# before: a game that plays no tune maps neither libasound nor SDL2, nor libpng; a tune loads libasound and reaches ALSA's
# default device, or SDL2 where that device cannot open; without SDL2 as well the tunes are silent
# at their pace, with one line after the game; and --window without SDL2 says so and ends with 2.
# ALSA's configuration is the test's own (ALSA_CONFIG_PATH), NUMCROSS_SDL_MODULE points the game
# at a module that is missing or no library at all.
source "$(dirname "$0")/lib.sh"

mapped() { grep -q "/$1" "/proc/$(game_pid)/maps"; }
not_mapped() { ! mapped "$1"; }
after_game() { tmx capture-pane -t "$session" -p -J -S -100; }  # long lines whole, scrolled ones too

# ALSA's default device writes what it is given to a file; or it is a card that is not there.
printf 'pcm.!default { type file slave.pcm { type null } file "%s" format "raw" }\n' "$work/alsa.raw" >"$work/to-file.conf"
printf 'pcm.!default { type hw card 97 }\n' >"$work/no-card.conf"
tmx new-session -d -s holder "sleep 600"
tmx set-environment -gu SDL_AUDIODRIVER

miss() {  # a number that misses at the top left: NO GOOD and its tune of 1.5 s
    keys N A
    wait_for_text "NO GOOD"
}

# Play without a tune, then with one through ALSA.
game_env ALSA_CONFIG_PATH "$work/to-file.conf"
start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"
keys Down Right Up
sleep 0.5
expect "no tune yet: libasound is not mapped" not_mapped "libasound.so"
expect "no tune yet: SDL2 is not mapped" not_mapped "libSDL2"
expect "no picture written: libpng is not mapped" not_mapped "libpng"
miss
wait_for_text "GUESSES= 1" 40
expect "after a tune: libasound is mapped" mapped "libasound.so"
expect "after a tune through ALSA: SDL2 is still not mapped" not_mapped "libSDL2"
keys F9
wait_for_exit
# 16-bit samples at 44.1 kHz: the tune's 1.5 s, notes and rests, the rest at its end included.
expect "the tune went to ALSA's default device whole ($(stat -c %s "$work/alsa.raw" 2>/dev/null) bytes)" \
    test "$(stat -c %s "$work/alsa.raw" 2>/dev/null)" = $((44100 * 2 * 3 / 2))
expect "no sound is said after the game" test -z "$(after_game | grep "numcross: no sound")"

# No card for ALSA's default device: SDL2 is loaded for the tune.
game_env ALSA_CONFIG_PATH "$work/no-card.conf"
start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"
miss
wait_for_text "GUESSES= 1" 40
expect "ALSA's default device fails: SDL2 is mapped for the tune" mapped "libSDL2"
keys F9
wait_for_exit

# Neither ALSA nor SDL2: silence on time, and one line after the game that says both.
for module in "$work/nonexistent.so" "$work/to-file.conf"; do
    game_env NUMCROSS_SDL_MODULE "$module"
    start_game --seed-time 12:34:56.78
    tmx clear-history -t "$session"  # the lines of the games before
    wait_for_text "NUMBER LIST"
    miss
    answered=$(now)
    wait_for_text "GUESSES= 1" 40
    counted=$(now)
    expect "SDL2 at $module not to be had: the guess is counted 2.5 s after the answer" \
        awk -v s="$(awk -v a="$answered" -v b="$counted" 'BEGIN { print b - a }')" 'BEGIN { exit !(s > 2.2 && s < 3.0) }'
    miss
    wait_for_text "GUESSES= 2" 40
    expect "the screen shows nothing of it during the game" test -z "$(screen | grep -i "sdl\|alsa")"
    keys F9
    wait_for_exit
    expect "exit status 0 after F9 (got $(exit_status))" test "$(exit_status)" = 0
    said=$(after_game | grep "numcross: no sound" || true)
    expect "one line of no sound after the game (got: $said)" test "$(printf '%s\n' "$said" | grep -c .)" = 1
    expect "it says ALSA's device and SDL2 ($said)" \
        grep -q "^numcross: no sound: cannot open ALSA's default device (.*); cannot load SDL2 (.*$(basename "$module")" <<<"$said"
    # After the game: what ALSA said while the screen was up, and then the line.
    alsa=$(after_game | grep -n "ALSA lib" | tail -1 | cut -d: -f1 || true)
    expect "it comes after what ALSA said" test "$(after_game | grep -n "numcross: no sound" | cut -d: -f1)" -gt "${alsa:-0}"
done

# --window without SDL2: one line and status 2, before any display is asked for.
for module in "$work/nonexistent.so" "$work/to-file.conf"; do
    status=0
    DISPLAY=:4093 NUMCROSS_SDL_MODULE=$module timeout -s KILL 20 "$binary" --window </dev/null >"$work/out" 2>"$work/err" ||
        status=$?
    expect "--window without SDL2 ($module) ends with 2 (got $status)" test "$status" = 2
    expect "and says it in one line: $(cat "$work/err")" \
        test "$(grep -c . "$work/err")" = 1 -a -n "$(grep "^numcross: cannot open a window: cannot load SDL2 (.*$(basename "$module")" "$work/err")"
done
finish
