#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program as a command, without a terminal: its options, help and version, what it says on
# standard error, and its exit status when standard output fails or its reader goes away.
source "$(dirname "$0")/lib.sh"
fixture=$(realpath "$1")
cd "$work"
unset DISPLAY WAYLAND_DISPLAY  # without a terminal the game would otherwise open a window

# Runs the program with standard input from /dev/null; leaves its status, out and err.
run() {
    status=0
    "$binary" "$@" </dev/null >out 2>err || status=$?
}

expect_status() {  # the wanted status, then what the run was
    expect "$2: exit status $1 (got $status; stderr: $(head -c 300 err))" test "$status" = "$1"
}

# A bad command line: one line saying what is wrong, one pointing at --help, status 2.
while IFS= read -r line; do
    # shellcheck disable=SC2086
    run $line
    expect_status 2 "$line"
    expect "$line: nothing on standard output" test ! -s out
    expect "$line: two lines on standard error" test "$(wc -l <err)" = 2
    expect "$line: the first says what is wrong" grep -q "^numcross: ." <(head -1 err)
    expect "$line: the second points at --help" \
        test "$(tail -1 err)" = "Try 'numcross --help' for more information."
done <<'LINES'
--bogus
-x
--print --seed-time 25:00:00
--print --seed-time garbage
--print --seed-time
--print --printer
--prin
--print=yes
--print extra
--print -- --printer
--printer -
LINES

# The usual spellings of options all reach the same puzzle.
for line in "--print --seed-time 12:34:56.78 --printer -" "--print --seed-time=12:34:56.78 --printer=-" \
    "--seed 12:34:56.78 --printer=- --print" "--printer - --print --seed-t=12:34:56.78"; do
    # shellcheck disable=SC2086
    run $line
    expect_status 0 "$line"
    expect "$line: the printout of 12:34:56.78 on standard output" cmp -s out "$fixture"
done

for help in -h --help; do
    run "$help"
    expect_status 0 "$help"
    expect "$help: the usage first" grep -q "^usage: numcross " <(head -1 out)
    expect "$help: every line fits 80 columns" awk 'length > 80 { exit 1 }' out
done
run --version
expect_status 0 "--version"
if [ -n "${NUMCROSS_VERSION:-}" ]; then
    expect "--version says numcross $NUMCROSS_VERSION (got $(cat out))" test "$(head -1 out)" = "numcross $NUMCROSS_VERSION"
    expect "the manual's header has the same version" \
        grep -q "^\.TH NUMCROSS 6 .* \"numcross $NUMCROSS_VERSION\"" "$NUMCROSS_MANUAL"
fi
if [ -n "${NUMCROSS_SOUND:-}" ]; then
    expect "--version says whether sound is built in (got $(cat out))" test "$(sed -n 2p out)" = "sound: $NUMCROSS_SOUND"
fi
# Then the copyright and the licence, as GNU's standards lay them out, and no more.
expect "--version's copyright line (got $(sed -n 3p out))" \
    grep -qx "Copyright (C) 20[0-9][0-9] The numcross developers" <(sed -n 3p out)
expect "--version's licence lines (got $(sed -n '4,$p' out))" test "$(sed -n '4,$p' out)" = \
    "License MIT: <https://opensource.org/licenses/MIT>
This is free software: you are free to change and redistribute it.
There is NO WARRANTY, to the extent permitted by law."

# Playing needs a terminal; nothing is printed on the way out.
run --seed-time 12:34:56.78 --printer "$work/puzzle.prn"
expect_status 2 "playing without a terminal"
expect "it says a terminal is needed" grep -q terminal err
expect "nothing is printed" test ! -e "$work/puzzle.prn"

# Standard output that cannot be written: said on standard error, status 1.
status=0
"$binary" --help >&- 2>err || status=$?
expect_status 1 "--help with standard output closed"
expect "a closed standard output is reported" grep -q "numcross: write error on standard output" err
for option in --help --version; do
    status=0
    "$binary" "$option" >/dev/full 2>err || status=$?
    expect_status 1 "$option into /dev/full"
    expect "$option: a full standard output is reported" grep -q "No space left on device" err
done

# A printout to standard output whose reader has gone before the first byte: the program ends
# quietly by SIGPIPE, as any filter would. The FIFO is opened for reading and writing so the
# writer's open does not wait, then the only reader is closed.
mkfifo fifo
exec 3<>fifo 4>fifo
exec 3<&-
status=0
"$binary" --print --seed-time 12:34:56.78 --printer - >&4 2>err || status=$?
exec 4>&-
expect_status $((128 + $(kill -l PIPE))) "--print --printer - to a reader that went away"
expect "nothing is said on standard error (got $(cat err))" test ! -s err

# A printer file that cannot be made: the system's reason, naming the file, and status 1.
for printer in "$work/missing/x" "$work"; do
    run --print --seed-time 12:34:56.78 --printer "$printer"
    expect_status 1 "--print --printer $printer"
    case $printer in
    */missing/x) reason="No such file or directory" ;;
    *) reason="Is a directory" ;;
    esac
    expect "--printer $printer: the reason is said ($(cat err))" \
        test "$(cat err)" = "numcross: the printer $printer: $reason"
done

# The system's reason is in the language of the player's messages, as LC_ALL, else LC_MESSAGES,
# else LANG names it: a locale made here, found through LOCPATH, where the C library's own
# translations are installed.
if localedef -i de_DE -f UTF-8 "$work/de_DE.UTF-8" 2>/dev/null; then
    for environment in LANG=de_DE.UTF-8 "LANG=C LC_MESSAGES=de_DE.UTF-8" "LC_ALL=de_DE.UTF-8 LC_MESSAGES=C"; do
        # shellcheck disable=SC2086 # the environment's words are its variables
        reason=$(env -u LC_ALL -u LC_MESSAGES -u LANG LOCPATH="$work" $environment python3 -c \
            'import errno, locale, os; locale.setlocale(locale.LC_ALL, ""); print(os.strerror(errno.ENOENT))')
        if [ "$reason" = "No such file or directory" ]; then
            echo "skipping the reason in German: the C library's translations are not installed"
            break
        fi
        status=0
        # shellcheck disable=SC2086
        env -u LC_ALL -u LC_MESSAGES -u LANG LOCPATH="$work" $environment "$binary" --print \
            --seed-time 12:34:56.78 --printer "$work/missing/x" </dev/null >out 2>err || status=$?
        expect "with $environment: status 1 (got $status)" test "$status" = 1
        expect "with $environment: the reason is in German ($(cat err))" \
            test "$(cat err)" = "numcross: the printer $work/missing/x: $reason"
    done
else
    echo "skipping the reason in German: localedef cannot make de_DE.UTF-8"
fi
finish
