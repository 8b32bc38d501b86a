#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What a player's terminal sees of a game, measured the same way for numcross and its peers.

Each program runs on a pty of 80 x 25 of this script's own. The figures:
- bytes written for the first full screen (until the output has been quiet for a while);
- bytes written per cursor move (the average over a run of moves);
- wake-ups per second and processor time while waiting for a key, over all threads, from
  /proc/PID/task/*/status and /proc/PID/stat;
- peak resident memory (VmHWM) when the program is about to end;
- the time of `--version` (the peers' `-v`), and from the start on a pty to the end of the first screen (the
  last byte before the output is quiet), the least and the median of 60 runs: timed by
  numcross_spawn_times (bench/spawn_times.cpp, built beside numcross), which spawns each program
  as a shell does, the programs taking turns, with no interpreter between the runs.

numcross is measured playing no tune, a tune through ALSA's default device (a configuration of
this script's own: ALSA's file plugin over its null device, which takes the samples as a card
would, into /dev/null) and a tune through SDL2 (its disk driver, into /dev/null), as a machine
without a sound card cannot show the paths with a device otherwise.

Usage: terminal_figures.py [--seconds S] [--silent-build path/to/numcross] [--spawn-times path] path/to/numcross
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
import subprocess
import sys
import tempfile
import termios
import time

# The arrows as a terminal in keypad-transmit mode sends them, and as it sends them otherwise.
DOWN, RIGHT = b"\x1bOB", b"\x1b[C"


class Pty:
    def __init__(self, argv, env=None, rows=25):
        self.started = time.perf_counter()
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
        self.last_byte = self.started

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
            self.last_byte = time.perf_counter()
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

    def sound_libraries(self):
        with open(f"/proc/{self.pid}/maps") as f:
            maps = f.read()
        return ", ".join(name for name in ("libasound", "libSDL2") if name in maps) or "neither"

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


def spawn_times(tool, commands, pty_rows=None, runs=60):
    """least / median of each command's runs, side by side, as numcross_spawn_times prints them."""
    argv = [tool, "--runs", str(runs)] + (["--pty", str(pty_rows)] if pty_rows else [])
    for command in commands:
        argv += ["--", *command]
    env = {**os.environ, "TERM": "xterm-256color", "LANG": "C.UTF-8"}
    lines = subprocess.run(argv, env=env, capture_output=True, text=True, check=True).stdout.splitlines()
    return [line.split("  ", 1)[0] for line in lines]


def start_figures(tool, programs):
    """For each (name, argv, version option, rows): --version's time and the start to the end of the
    first screen, least / median, each program spawned in turn with the others."""
    names = [name for name, *_ in programs]
    version = spawn_times(tool, [[argv[0], option] for _, argv, option, _ in programs])
    first = {}
    for rows in sorted({rows for *_, rows in programs}):
        chosen = [(name, argv) for name, argv, _, r in programs if r == rows]
        first.update(zip([name for name, _ in chosen], spawn_times(tool, [argv for _, argv in chosen], rows)))
    return {name: (v, first[name]) for name, v in zip(names, version)}


def measure(name, argv, before_moves, move, seconds, later=(), env=None, rows=25, first_key=None):
    """`later`: keys for another wait to measure (the solution display), then keys that print.
    `first_key`: a game that opens on a title takes it, and its first screen is the one after."""
    game = Pty(argv, env, rows=rows)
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
        result["libraries mapped at the end"] = game.sound_libraries()
        result["still running"] = os.waitpid(game.pid, os.WNOHANG) == (0, 0)
    finally:
        game.end()
    return result


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--silent-build", help="a numcross built without SDL2, measured beside")
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("--spawn-times", help="numcross_spawn_times (default: beside the binary)")
    args = parser.parse_args()
    tool = args.spawn_times or os.path.join(os.path.dirname(os.path.realpath(args.binary)), "numcross_spawn_times")
    # The games answer and are kept: in a folder of this run's own, so that no run plays on a
    # puzzle another kept (or finds it held by a game elsewhere), and the player's are untouched.
    state = tempfile.TemporaryDirectory(prefix="numcross-figures-")
    os.environ["XDG_STATE_HOME"] = state.name
    printer = "/dev/null"
    alsa_conf = tempfile.NamedTemporaryFile("w", suffix=".conf")
    alsa_conf.write('pcm.!default { type file slave.pcm { type null } file "/dev/null" format "raw" }\n')
    alsa_conf.flush()
    through_alsa = {"ALSA_CONFIG_PATH": alsa_conf.name}
    through_sdl = {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": "/dev/null"}
    game = [os.path.realpath(args.binary), "--seed-time", "12:34:56.78", "--printer", printer]
    # A miss first, so a tune has played (or moves alone); then the solution display's wait, and a printout.
    later = (b"\x1bOP", b"\x1b[15~")
    runs = [("numcross, no tune", game, [DOWN], DOWN, later, {}),
            ("numcross, a tune through ALSA", game, [b"N", b"A"], DOWN, later, {"env": through_alsa}),
            ("numcross, a tune through SDL2", game, [b"N", b"A"], DOWN, later, {"env": through_sdl})]
    if args.silent_build:
        runs.append(("numcross without SDL2", [os.path.realpath(args.silent_build), *game[1:]], [b"N", b"A"],
                     DOWN, later, {"env": through_alsa}))
    # nudoku takes a lone Esc as the end, so its cursor moves with its own key for right.
    # tty-solitaire asks for 57 x 28 at the least and opens on a title: it is measured at 80 x 28,
    # from the game's screen that its first key brings.
    peers = [("nudoku", "/usr/games/nudoku", [], b"l", {}),
             ("tty-solitaire", "/usr/games/ttysolitaire", [], b"l", {"rows": 28, "first_key": b" "})]
    for peer, path, keys, move, how in peers:
        if shutil.which(path):
            runs.append((peer, [path], keys, move, (), how))
    results = [measure(name, argv, before, move, args.seconds, later, **how)
               for name, argv, before, move, later, how in runs]
    # Each program once (the ways to a tune start alike), all in one run of the timer.
    programs, seen = [], set()
    for name, argv, _, _, _, how in runs:
        if argv[0] not in seen:
            seen.add(argv[0])
            programs.append((name, argv, "--version" if name.startswith("numcross") else "-v", how.get("rows", 25)))
    starts = start_figures(tool, programs)
    for result, (name, argv, *_) in zip(results, runs):
        timed = next(starts[n] for n, a, _, _ in programs if a[0] == argv[0])
        result["--version (least / median)"], result["start to the end of the first screen"] = timed
    columns = [k for k in results[0] if k != "name"]
    print("| figure | " + " | ".join(r["name"] for r in results) + " |")
    print("|---|" + "---|" * len(results))
    for column in columns:
        print(f"| {column} | " + " | ".join(str(r[column]) for r in results) + " |")


if __name__ == "__main__":
    sys.exit(main())
