#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sound through SDL: a machine without a sound card keeps the game's screen clean and its pace,
# and every signal ends the game cleanly while a tune sounds through SDL's disk driver.
source "$(dirname "$0")/lib.sh"

# ALSA without a card complains on standard error while the device is opened; none of it may
# reach the screen, and the game plays on at the pace of its tunes.
game_env SDL_AUDIODRIVER alsa
start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"
keys N A  # the first number misses at the top left: NO GOOD and its tune
wait_for_text "NO GOOD"
answered=$(now)
wait_for_text "GUESSES= 1" 40
counted=$(now)
# The whole pane: a stray line does not keep to the 40-column screen's cells.
pane_lacks() { ! screen | grep -qiF -- "$1"; }
not_in() { ! grep -qF -- "$1" "$2"; }
expect "the screen shows nothing of the audio library" pane_lacks "ALSA"
expect "the screen shows nothing of SDL" pane_lacks "audio"
# The tune's 1.5 s and the second of the idle count, as without sound.
expect "the guess is counted 2.5 s after the answer" \
    awk -v s="$(awk -v a="$answered" -v b="$counted" 'BEGIN { print b - a }')" 'BEGIN { exit !(s > 2.2 && s < 3.0) }'
keys N A
wait_for_text "GUESSES= 2" 40
keys F9
wait_for_exit
expect "exit status 0 after F9 (got $(exit_status))" test "$(exit_status)" = 0
expect "the game's screen is gone" absent "NUMBER"
expect "the terminal's modes are restored" terminal_restored
if screen | grep -q "numcross: no sound"; then
    echo "without a device, after the game: $(screen | grep -c 'ALSA lib') ALSA line(s) and $(screen | grep 'no sound')"
fi

# Wherever TMPDIR points, the audio library's complaints are kept off the screen: after a MATCH
# (the first tune, when SDL opens the device) the screen is the same, cell by cell and colour by
# colour, and what the library said comes out after the game, the "no sound" line last.
match_screen() {  # the value of TMPDIR, or nothing to leave it unset
    if [ -n "$1" ]; then game_env TMPDIR "$1"; else tmx set-environment -gu TMPDIR; fi
    start_game --seed-time 12:34:56.78
    wait_for_text "NUMBER LIST"
    keys Right Down Down Down Down Down Down Down Left Up Up Up Up Up Up Up
    wait_for_text "#=    136"
    keys N Right Right Right Right Right Right Right d  # 136 down in grid column 8
    wait_for_text "MATCH"
    for _ in $(seq 50); do absent "MATCH" && break; sleep 0.1; done  # the tune is over
    screen_colours >"$work/match${1//\//-}"
    keys F9
    wait_for_exit
    screen >"$work/after${1//\//-}"
}
no_sound_last() {  # the pane after the game: every ALSA line, then the "no sound" line
    local said=$(grep -n "numcross: no sound" "$1" | cut -d: -f1) alsa
    alsa=$(grep -n "ALSA lib" "$1" | tail -1 | cut -d: -f1)
    [ -n "$said" ] && [ "$said" -gt "${alsa:-0}" ]
}
match_screen ""
for tmpdir in /nonexistent /proc; do
    match_screen "$tmpdir"
    expect "TMPDIR=$tmpdir: the screen after a MATCH is the same as with TMPDIR unset" \
        cmp -s "$work/match" "$work/match${tmpdir//\//-}"
    expect "TMPDIR=$tmpdir: the screen shows nothing of the audio library" \
        not_in "ALSA" "$work/match${tmpdir//\//-}"
    if [ ! -e /dev/snd ]; then
        expect "TMPDIR=$tmpdir: no sound is said after the game, after what the library said" \
            no_sound_last "$work/after${tmpdir//\//-}"
    fi
done
tmx set-environment -gu TMPDIR

# Through a device that plays: keys typed during a tune wait for its end, F9 too.
game_env SDL_AUDIODRIVER disk
game_env SDL_DISKAUDIOFILE "$work/audio.raw"
rm -f "$work/audio.raw"
start_game --seed-time 12:34:56.78
wait_for_text "NUMBER LIST"
keys N A
wait_for_text "NO GOOD"
answered=$(now)
keys N A  # a second miss typed ahead
wait_for_text "GUESSES= 2" 80
counted=$(now)
expect "the keys typed ahead answer after the first tune and its count" \
    awk -v s="$(awk -v a="$answered" -v b="$counted" 'BEGIN { print b - a }')" 'BEGIN { exit !(s > 4.7 && s < 5.7) }'
keys N A
asked=$(now)
sleep 0.3
keys F9  # during the tune: the game ends when the tune is over
wait_for_exit
ended=$(now)
expect "F9 during a tune is serviced at its end" \
    awk -v s="$(awk -v a="$asked" -v b="$ended" 'BEGIN { print b - a }')" 'BEGIN { exit !(s > 1.4 && s < 2.2) }'
expect "exit status 0 after F9 (got $(exit_status))" test "$(exit_status)" = 0
expect "the tunes went to the device" test -s "$work/audio.raw"

# --mute: the tunes keep their time, and SDL is never asked for a device.
rm -f "$work/audio.raw"
start_game --seed-time 12:34:56.78 --mute
wait_for_text "NUMBER LIST"
keys N A
wait_for_text "NO GOOD"
answered=$(now)
wait_for_text "GUESSES= 1" 40
counted=$(now)
expect "muted, the guess is counted 2.5 s after the answer" \
    awk -v s="$(awk -v a="$answered" -v b="$counted" 'BEGIN { print b - a }')" 'BEGIN { exit !(s > 2.2 && s < 3.0) }'
expect "muted, nothing went to the device" test ! -e "$work/audio.raw"
keys F9
wait_for_exit

# Every signal during a tune: the sound stops, the terminal is restored, the status is the signal's.
for signal in INT TERM HUP QUIT; do
    rm -f "$work/audio.raw"
    start_game --seed-time 12:34:56.78
    wait_for_text "NUMBER LIST"
    keys N A
    wait_for_text "NO GOOD"
    sleep 0.2  # into the tune's first note, 0.5 s long
    expect "SDL has opened its device for the tune" test -s "$work/audio.raw"
    kill -s "$signal" "$(game_pid)"
    wait_for_exit
    expected=$((128 + $(kill -l "$signal")))
    expect "SIG$signal during a tune ends with $expected (got $(exit_status))" test "$(exit_status)" = "$expected"
    expect "the terminal's modes are restored after SIG$signal" terminal_restored
    # 16-bit samples at 44.1 kHz: the note stopped well before its half second was over.
    bytes=$(stat -c %s "$work/audio.raw")
    expect "the sound stopped at SIG$signal ($bytes bytes written)" test "$bytes" -lt $((44100 * 2 * 45 / 100))
done
finish
