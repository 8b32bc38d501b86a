#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a player's terminal sees of a game, measured the same way for numcross and its peers.

Each program runs on a pty of 80 x 25 of this script's own. The figures:
- bytes written for the first full screen (until the output has been quiet for a while);
- bytes written per cursor move (the average over a run of moves);
- wake-ups per second and processor time while waiting for a key, over all threads, from
  /proc/PID/task/*/status and /proc/PID/stat;
- peak resident memory (VmHWM) when the program is about to end.

Usage: terminal_figures.py [--seconds S] path/to/numcross
The peers nudoku and tty-solitaire (Debian's packages of those names) are measured when installed.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import signal
import struct
import sys
import termios
import time

# The arrows as a terminal in keypad-transmit mode sends them, and as it sends them otherwise.
DOWN, RIGHT = b"\x1bOB", b"\x1b[C"


class Pty:
    def __init__(self, argv, env=None, rows=25):
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            os.environ.update({"TERM": "xterm-256color", "LANG": "C.UTF-8", **(env or {})})
            try:
                os.execvp(argv[0], argv)
            finally:
                os._exit(127)
        fcntl.ioctl(self.fd, termios.TIOCSWINSZ, struct.pack("HHHH", rows, 80, 0, 0))
        os.kill(self.pid, signal.SIGWINCH)
        self.output = bytearray()

    def read_until_quiet(self, quiet=0.5, limit=10.0):
        """Reads until nothing has come for `quiet` seconds; returns what came."""
        got = bytearray()
        end = time.time() + limit
        while time.time() < end:
            ready, _, _ = select.select([self.fd], [], [], quiet)
            if not ready:
                break
            try:
                chunk = os.read(self.fd, 65536)
            except OSError:
                break
            if not chunk:
                break
            got += chunk
        self.output += got
        return bytes(got)

    def send(self, data):
        os.write(self.fd, data)

    def wakeups(self):
        total = 0
        for task in os.listdir(f"/proc/{self.pid}/task"):
            with open(f"/proc/{self.pid}/task/{task}/status") as f:
                for line in f:
                    if "ctxt_switches" in line:
                        total += int(line.split()[1])
        return total

    def cpu_seconds(self):
        with open(f"/proc/{self.pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def peak_memory_kb(self):
        with open(f"/proc/{self.pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
        return 0

    def end(self):
        try:
            os.kill(self.pid, signal.SIGTERM)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass
        os.close(self.fd)


def waiting(game, seconds):
    """Wake-ups a second and the share of a core while the program waits for a key."""
    time.sleep(0.5)
    wakeups, cpu, start = game.wakeups(), game.cpu_seconds(), time.time()
    time.sleep(seconds)
    elapsed = time.time() - start
    wakeups, cpu = game.wakeups() - wakeups, game.cpu_seconds() - cpu
    return f"{wakeups / elapsed:.1f}", f"{100 * cpu / elapsed:.2f} %"


def measure(name, argv, before_moves, move, seconds, later=(), rows=25, first_key=None):
    """`later`: keys for another wait to measure (the solution display), then keys that print.
    `first_key`: a game that opens on a title takes it, and its first screen is the one after."""
    game = Pty(argv, rows=rows)
    try:
        first = game.read_until_quiet(quiet=1.0)
        if first_key:
            game.send(first_key)
            first = game.read_until_quiet(quiet=1.0)
        for keys in before_moves:
            game.send(keys)
            game.read_until_quiet(quiet=0.3)
        time.sleep(3)  # whatever the keys started (a tune, a pause) is over
        game.read_until_quiet(quiet=0.3)
        sizes = []
        for _ in range(20):
            game.send(move)
            sizes.append(len(game.read_until_quiet(quiet=0.15)))
        wakeups, cpu = waiting(game, seconds)
        result = {
            "name": name,
            "first screen (bytes)": len(first),
            "per cursor move (bytes)": f"{min(sizes)}-{max(sizes)}" if min(sizes) != max(sizes) else str(sizes[0]),
            "wake-ups a second, waiting in play": wakeups,
            "processor, waiting in play": cpu,
            "wake-ups a second, waiting in the solution": "-",
            "processor, waiting in the solution": "-",
        }
        if later:
            game.send(later[0])
            game.read_until_quiet(quiet=0.5)
            (result["wake-ups a second, waiting in the solution"],
             result["processor, waiting in the solution"]) = waiting(game, seconds)
            for keys in later[1:]:
                game.send(keys)
                game.read_until_quiet(quiet=0.5)
        result["peak memory"] = f"{game.peak_memory_kb() / 1024:.1f} MB"
        result["still running"] = os.waitpid(game.pid, os.WNOHANG) == (0, 0)
        return result
    finally:
        game.end()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--silent-build", help="a numcross built without SDL2, measured beside")
    parser.add_argument("--seconds", type=float, default=10)
    args = parser.parse_args()
    printer = "/dev/null"
    # A miss first, so a tune has played; then the solution display's wait, and a printout.
    runs = [("numcross", [os.path.realpath(args.binary), "--seed-time", "12:34:56.78", "--printer", printer],
             [b"N", b"A"], DOWN, (b"\x1bOP", b"\x1b[15~"))]
    if args.silent_build:
        runs.append(("numcross without SDL2", [os.path.realpath(args.silent_build), "--seed-time", "12:34:56.78",
                                               "--printer", printer], [b"N", b"A"], DOWN, (b"\x1bOP", b"\x1b[15~")))
    # nudoku takes a lone Esc as the end, so its cursor moves with its own key for right.
    # tty-solitaire asks for 57 x 28 at the least and opens on a title: it is measured at 80 x 28,
    # from the game's screen that its first key brings.
    peers = [("nudoku", "/usr/games/nudoku", [], b"l", {}),
             ("tty-solitaire", "/usr/games/ttysolitaire", [], b"l", {"rows": 28, "first_key": b" "})]
    for peer, path, keys, move, how in peers:
        if shutil.which(path):
            runs.append((peer, [path], keys, move, (), how))
    results = [measure(name, argv, before, move, args.seconds, later, **how)
               for name, argv, before, move, later, *more in runs for how in [more[0] if more else {}]]
    columns = [k for k in results[0] if k != "name"]
    print("| figure | " + " | ".join(r["name"] for r in results) + " |")
    print("|---|" + "---|" * len(results))
    for column in columns:
        print(f"| {column} | " + " | ".join(str(r[column]) for r in results) + " |")


if __name__ == "__main__":
    sys.exit(main())
