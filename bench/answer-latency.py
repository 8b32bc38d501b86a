#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The time from a key to the answer's text on the screen: the game runs in a pseudo-terminal, the
key A places a picked number where it misses, and the clock stops when "NO GOOD" has been written
to the terminal. Run it once per way of sounding to compare them. The puzzle is kept in a state
folder of the script's own. --without-syncs (the script's own, not the game's) preloads
bench/no_sync.c, built here with cc, so that the syncs of the kept file cost nothing.

Usage: bench/answer-latency.py [path/to/numcross] [answers] [VAR=value | --option ...]
  e.g. bench/answer-latency.py build/numcross 8 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/a.raw
       bench/answer-latency.py build/numcross 30 --mute
       bench/answer-latency.py build/numcross 30 --mute --without-syncs
"""
import fcntl
import os
import pty
import re
import select
import statistics
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

binary = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build/numcross")
answers = int(sys.argv[2]) if len(sys.argv) > 2 else 8
extra = dict(arg.split("=", 1) for arg in sys.argv[3:] if not arg.startswith("-"))
options = [arg for arg in sys.argv[3:] if arg.startswith("-") and arg != "--without-syncs"]
state = tempfile.mkdtemp()
if "--without-syncs" in sys.argv[3:]:
    library = os.path.join(state, "no_sync.so")
    source = os.path.join(os.path.dirname(os.path.realpath(__file__)), "no_sync.c")
    subprocess.run(["cc", "-shared", "-fPIC", "-O2", "-o", library, source], check=True)
    extra["LD_PRELOAD"] = library
escape = re.compile(rb"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78]|[@-Z\\-_])|[\x00-\x1f ]")

printer = tempfile.NamedTemporaryFile(delete=False)
env = dict(os.environ, TERM="xterm-256color", LANG="C.UTF-8", XDG_STATE_HOME=os.path.join(state, "state"), **extra)
pid, fd = pty.fork()
if pid == 0:
    os.execve(binary, [binary, "--seed-time", "12:34:56.78", "--printer", printer.name, *options], env)
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))

text = b""  # what the terminal was given, without its control sequences and blanks


def read_until(wanted=None, quiet=None, timeout=10.0):
    """Reads until the text since `start` holds `wanted`, or no output came for `quiet` seconds."""
    global text
    start = len(text)
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet if quiet is not None else 0.5)
        if not ready:
            if quiet is not None:
                return time.monotonic()
            continue
        chunk = os.read(fd, 65536)
        text += escape.sub(b"", chunk)
        if wanted is not None and wanted in text[start:]:
            return time.monotonic()
    raise SystemExit(f"timed out waiting for {wanted!r}")


read_until(b"CURSORSN=PICK#")
read_until(quiet=0.5)
latencies = []
for _ in range(answers):
    os.write(fd, b"N")
    read_until(quiet=0.2)
    before = time.monotonic()
    os.write(fd, b"A")
    latencies.append(read_until(b"NOGOOD") - before)
    read_until(quiet=2.8)  # the tune and the idle count (2.5 s), then the guess count
os.write(fd, b"\x1b[20~")  # F9
try:
    read_until(quiet=1.0, timeout=3)
except OSError:
    pass
os.waitpid(pid, 0)
os.unlink(printer.name)
shutil.rmtree(state)

ms = [1000 * s for s in latencies]
label = " ".join(sys.argv[3:]) or "(no settings)"
later = ms[1:] or ms
print(f"key to answer text, {label}: first {ms[0]:.2f} ms, then least {min(later):.2f} / median "
      f"{statistics.median(later):.2f} ms, max {max(ms):.2f} ms over {len(ms)} answers")
