#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The time of an arrow key, from its bytes to the game's answer on the terminal, and the game's
peak memory, on pseudo-terminals that claim 80 x 25, 4000 x 2000 and 65535 x 65535 cells.

Usage: bench/terminal-sizes.py [path/to/numcross] [keys]
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from pty_game import DOWN, PtyGame  # noqa: E402

binary = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/numcross")
keys = int(sys.argv[2]) if len(sys.argv) > 2 else 40
for columns, rows in [(80, 25), (4000, 2000), (65535, 65535)]:
    game = PtyGame(binary, columns, rows, ["--seed-time", "12:34:56.78", "--printer", "/dev/null", "--mute"])
    game.wait_for(b"CURSORSN=PICK#")
    game.read(quiet=0.5)
    times = []
    for _ in range(keys):
        before = time.monotonic()
        game.key(DOWN)
        game.read()  # the answer comes in one write
        times.append(1000 * (time.monotonic() - before))
        game.read(quiet=0.02)
    status, peak = game.finish()
    print(f"{columns} x {rows}: a key {statistics.median(times):.3f} ms median, {max(times):.3f} ms max"
          f" over {keys}; peak memory {peak} kB; status {status}")
