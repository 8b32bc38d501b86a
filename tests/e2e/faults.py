#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Faults in every phase of a game in a real terminal.

- A signal (INT, TERM, HUP, QUIT) in the middle of a tune, of a printout on a slow printer pipe, of
  the solution display and of a placement: the game dies by that signal (the shell's $? reads
  128 + n) and leaves the terminal sane: its modes as before, the cursor shown, the alternate
  screen left.
- Resizing the terminal to 60 x 20, 30 x 10 and back repaints the whole screen, also during a tune.
- A storm of random keys and bytes, split across writes, leaves a game that still prints one whole
  printout on F5 and ends with status 0 on F9.

Usage: faults.py path/to/numcross path/to/printout-12.34.56.78.prn [storm keys]
"""

import os
import random
import signal
import subprocess
import sys
import tempfile
import threading
import time

from tmux_screen import Failure, Terminal

SEED = "12:34:56.78"


def game(binary, printer, extra=()):
    term = Terminal(binary, ["--seed-time", SEED, "--printer", printer, *extra])
    term.wait_for(lambda: "NUMBER LIST" in term.text(3, 1, 40), "the number list")
    return term


class SlowReader:
    """A printer pipe whose reader takes a line's worth of bytes a second."""

    def __init__(self, path):
        os.mkfifo(path)
        self.path, self.stop = path, False
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        with open(self.path, "rb", buffering=0) as pipe:
            while not self.stop:
                if not pipe.read(80):
                    break
                time.sleep(1)


def into_tune(term):
    term.keys("N", "A")  # a miss across: the NO GOOD tune
    term.wait_for(lambda: "NO GOOD" in term.text(24, 1, 19), "NO GOOD")
    time.sleep(0.3)


def into_printout(term):
    term.keys("F5")
    time.sleep(0.5)


def into_solution(term):
    term.keys("F1")
    term.wait_for(lambda: "SOLUTION" in term.text(3, 1, 40), "the solution")


def into_placement(term):
    term.keys("N", "Right", "Down")
    time.sleep(0.3)


PHASES = {"a tune": into_tune, "a printout": into_printout, "the solution display": into_solution,
          "a placement": into_placement}


def signal_cases(binary, work):
    failures = []
    for name in ("INT", "TERM", "HUP", "QUIT"):
        number = getattr(signal, "SIG" + name)
        for phase, enter in PHASES.items():
            printer = os.path.join(work, f"printer-{name}-{len(failures)}-{phase.split()[-1]}")
            reader = None
            if phase == "a printout":
                # A pipe with room for a few lines only: fill it, then let a slow reader drain it.
                reader = SlowReader(printer)
            term = game(binary, printer)
            try:
                if reader:
                    with open(printer, "wb") as fill:  # nearly fill the pipe: the printout must wait
                        fill.write(b"x" * 64000)
                enter(term)
                os.kill(term.game_pid(), number)
                status = term.status()
                if status != 128 + number:
                    failures.append(f"SIG{name} during {phase}: status {status}, expected {128 + number}")
                elif wrong := term.terminal_unrestored():
                    failures.append(f"SIG{name} during {phase}: {wrong}")
            finally:
                if reader:
                    reader.stop = True
                term.close()
    return failures


def screen_text(term):
    return "\n".join(term.text(row, 1, 40) for row in range(1, 26))


def resize_cases(binary, work):
    failures = []
    for during_tune in (False, True):
        what = "during a tune" if during_tune else "while waiting"
        plain = game(binary, os.path.join(work, "plain.prn"))
        resized = game(binary, os.path.join(work, "resized.prn"))
        try:
            for term in (plain, resized):
                if during_tune:
                    term.keys("N", "A")
            if during_tune:
                resized.wait_for(lambda: "NO GOOD" in resized.text(24, 1, 19), "NO GOOD")
            for columns, rows in ((60, 20), (30, 10), (80, 25)):
                resized.resize(columns, rows)
                time.sleep(0.3)
            if during_tune:
                time.sleep(3)  # the tune and the idle count are over in both
            expected = screen_text(plain)
            got = screen_text(resized)
            if got != expected:
                failures.append(f"after resizing {what} the screen reads\n{got}\ninstead of\n{expected}")
            cells = resized.cells()
            if cells[3][25].bg != 6 or cells[3][29].bg != 3:
                failures.append(f"after resizing {what} the board's colours are gone")
        finally:
            plain.close()
            resized.close()
    return failures


def storm_bytes(rng, count):
    """Random keys and bytes, without those that end the game or print on purpose."""
    csi_finals = "ABCDHFGJKLMPQRSTZ@`abcdefghijklmnopqrstuvwxyz"
    tokens = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.3:
            tokens.append(rng.choice([b"\x1b[A", b"\x1b[B", b"\x1b[C", b"\x1b[D", b"\x1bOA", b"\x1bOB",
                                      b"\x1bOC", b"\x1bOD", b"\x1b[1;5D", b"\x1b[1;2A", b"\x1b[H", b"\x1b[F"]))
        elif kind < 0.5:
            tokens.append(bytes([rng.randrange(0x20, 0x7F)]))
        elif kind < 0.6:
            tokens.append(bytes([rng.choice([b for b in range(0x20) if b not in (0x03, 0x1A, 0x1C, 0x1B)])]))
        elif kind < 0.7:
            tokens.append(bytes([rng.randrange(0x80, 0x100)]))
        elif kind < 0.8:
            tokens.append(chr(rng.choice([0xE9, 0x20AC, 0x1F600, 0x4E2D, 0x2500])).encode())
        elif kind < 0.9:
            # A sequence that no key of the game has: parameters and a final that are not F1, F5 or F9.
            params = ";".join(str(rng.randrange(0, 40)) for _ in range(rng.randrange(0, 3)))
            final = rng.choice(csi_finals + "~")
            if (final == "~" and params.split(";")[0] in ("11", "15", "20")) or final == "P":
                final = "z"
            tokens.append(f"\x1b[{params}{final}".encode())
        else:
            # Esc followed by anything but 1, 5, 9, [ and O; or the second form of the console's keys.
            follow = rng.choice([b for b in range(0x20, 0x7F) if chr(b) not in "159[O"])
            tokens.append(b"\x1b" + bytes([follow]) if rng.random() < 0.7 else b"\x1b[[" + rng.choice([b"B", b"C", b"D"]))
    return b"".join(tokens)


def storm_case(binary, work, fixture, count):
    printer = os.path.join(work, "storm.prn")
    term = game(binary, printer, ["--mute"] if "--mute" in subprocess.run(
        [binary, "--help"], capture_output=True, text=True).stdout else [])
    try:
        data = storm_bytes(random.Random(20261222), count)
        at = 0
        rng = random.Random(7)
        while at < len(data):
            size = rng.randrange(1, 64)
            term.tmux("send-keys", "-t", "game", "-H", *[f"{b:02x}" for b in data[at:at + size]])
            at += size
        time.sleep(0.7)  # a lone Esc at the end of the storm has had its half second
        term.keys("F5")
        term.wait_for(lambda: os.path.exists(printer) and os.path.getsize(printer) >= len(fixture),
                      "the printout after the storm", seconds=120)
        term.keys("F9")
        status = term.status(seconds=60)
        printed = open(printer, "rb").read()
        failures = []
        if printed != fixture:
            failures.append(f"after the storm the printer holds {len(printed)} bytes, not the one printout")
        if status != 0:
            failures.append(f"after the storm F9 ended the game with status {status}")
        return failures
    finally:
        term.close()


def main():
    binary, fixture = os.path.realpath(sys.argv[1]), open(sys.argv[2], "rb").read()
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    work = tempfile.mkdtemp(prefix="numcross-faults-")
    failures = signal_cases(binary, work) + resize_cases(binary, work) + storm_case(binary, work, fixture, count)
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print("signals in every phase, resizing and a storm of keys all leave the game and the terminal sound")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
