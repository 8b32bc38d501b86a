#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A terminal that claims to be huge costs the game nothing: the same game on pseudo-terminals of
80 x 25, 4000 x 2000 and 65535 x 65535 cells peaks within 1 MB of the same memory, sends about the
same bytes for the same keys, and ends cleanly (a sanitizer's finding would end it with another
status, and its report would follow the game's last screen).

Usage: terminal_sizes.py path/to/numcross
"""
import sys

from pty_game import DOWN, RIGHT, PtyGame

SIZES = [(80, 25), (4000, 2000), (65535, 65535)]


def play(binary, columns, rows):
    game = PtyGame(binary, columns, rows, ["--seed-time", "12:34:56.78", "--printer", "/dev/null", "--mute"])
    try:
        game.wait_for(b"CURSORSN=PICK#")
        game.read(quiet=0.5)
        start = len(game.output)
        for key in [DOWN] * 10 + [RIGHT] * 3:
            game.key(key)
            game.read(quiet=0.05)
        keys_bytes = len(game.output) - start
        status, peak = game.finish()
    except BaseException:
        game.kill()
        raise
    after = game.text(start)
    return status, peak, keys_bytes, after


def main():
    binary = sys.argv[1]
    failures = []
    results = {}
    for columns, rows in SIZES:
        status, peak, keys_bytes, after = play(binary, columns, rows)
        results[(columns, rows)] = (peak, keys_bytes)
        print(f"{columns} x {rows}: status {status}, peak {peak} kB, {keys_bytes} bytes for the keys")
        if status != 0:
            failures.append(f"{columns} x {rows}: the game ended with status {status}")
        for finding in (b"runtime error", b"Sanitizer", b"LeakSanitizer"):
            if finding in after:
                failures.append(f"{columns} x {rows}: a sanitizer's report after the game")
    base_peak, base_bytes = results[SIZES[0]]
    for size, (peak, keys_bytes) in results.items():
        if peak > base_peak + 1024:
            failures.append(f"{size[0]} x {size[1]}: peak memory {peak} kB, more than 1 MB over {base_peak} kB")
        # The same cells change whatever the size: only the moves' digits may be longer.
        if keys_bytes > 2 * base_bytes + 64:
            failures.append(f"{size[0]} x {size[1]}: {keys_bytes} bytes for the keys, {base_bytes} at 80 x 25")
    for failure in failures:
        print("FAIL:", failure)
    sys.exit(1 if failures else 0)


main()
