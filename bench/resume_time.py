#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""How long `numcross --resume` takes to its first screen, beside a plain start.

A puzzle is kept in a state folder of this script's own with N answers (misses of the first
entry, and the starter picked again), then each start runs on a pty of 80 x 25 and the time from
the start of the program to the last byte of its first screen (the output then quiet for half a
second) is taken, the best and the median of several runs.

--others K keeps K more puzzles beside it, of other times, played before it (the folder's order of
play names it first, as the game writes it).

Usage: resume_time.py [--answers N] [--others K] [--runs R] path/to/numcross
"""

import argparse
import os
import pty
import select
import signal
import statistics
import struct
import sys
import tempfile
import termios
import fcntl
import time


def first_screen(argv, env):
    """Seconds from the start to the last byte of the first screen."""
    start = time.monotonic()
    pid, fd = pty.fork()
    if pid == 0:
        os.environ.update(env)
        os.execv(argv[0], argv)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    output, last = bytearray(), start
    while True:
        ready, _, _ = select.select([fd], [], [], 0.5)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        output += chunk
        last = time.monotonic()
    os.kill(pid, signal.SIGTERM)
    os.waitpid(pid, 0)
    os.close(fd)
    if b"numcross:" in output or len(output) < 1000:
        sys.exit(f"resume_time: no first screen: {bytes(output[:300])!r}")
    return last - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--answers", type=int, default=200)
    parser.add_argument("--others", type=int, default=0)
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("binary")
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    with tempfile.TemporaryDirectory(prefix="numcross-resume-") as state:
        os.makedirs(os.path.join(state, "numcross"), mode=0o700)
        answers = ["1 A 1 2 NOGOOD"] * (args.answers - 1) + ["28 N 0 0 USED"]
        with open(os.path.join(state, "numcross", "12.34.56.78"), "w") as f:
            f.write("numcross kept puzzle 1\ntime 12:34:56.78\n" + "".join(a + "\n" for a in answers)
                    + f"end {len(answers)}\n")
        others = []
        for n in range(args.others):
            name = f"{n // 360000 % 24:02d}.{n // 6000 % 60:02d}.{n // 100 % 60:02d}.{n % 100:02d}"
            if name == "12.34.56.78":
                continue
            with open(os.path.join(state, "numcross", name), "w") as f:
                f.write(f"numcross kept puzzle 1\ntime {name[:2]}:{name[3:5]}:{name[6:]}\n1 A 1 2 NOGOOD\nend 1\n")
            others.append(name)
        with open(os.path.join(state, "numcross", "played"), "w") as f:
            f.write("numcross played 1\n12.34.56.78\n" + "".join(name + "\n" for name in others))
        env = {"TERM": "xterm-256color", "LANG": "C.UTF-8", "XDG_STATE_HOME": state}
        starts = {
            "plain start (--seed-time 07:05:09.31, not kept)": [binary, "--terminal", "--mute", "--seed-time",
                                                                 "07:05:09.31"],
            f"--resume, {args.answers} answers kept, {len(others)} other puzzles": [binary, "--terminal", "--mute",
                                                                                  "--resume"],
        }
        for name, argv in starts.items():
            times = [first_screen(argv, env) for _ in range(args.runs)]
            print(f"{name}: best {min(times) * 1000:.0f} ms, median {statistics.median(times) * 1000:.0f} ms")


if __name__ == "__main__":
    main()
