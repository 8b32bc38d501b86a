#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs a program on a pseudo-terminal of its own and passes its output through, so that the
terminal this runs in shows the program's screen. Keys typed here go on to the program; besides,
commands read from a FIFO write exact bytes with exact pauses between them, which no terminal's
own key handling would give:

    w HEX        write these bytes at once (hex, e.g. "1b5b44")
    s SECONDS    pause
    a PATH       create PATH: everything before it has been written

Usage: pty_feed.py FIFO PROGRAM ARGS...   Ends with the program's exit status.
"""
import fcntl
import os
import pty
import select
import struct
import sys
import termios
import threading
import time
import tty


def feed(commands, master):
    with os.fdopen(commands, "r") as lines:
        for line in lines:
            verb, _, argument = line.strip().partition(" ")
            if verb == "w":
                os.write(master, bytes.fromhex(argument))
            elif verb == "s":
                time.sleep(float(argument))
            elif verb == "a":
                open(argument, "w").close()


def main():
    fifo, program = sys.argv[1], sys.argv[2:]
    size = fcntl.ioctl(sys.stdout.fileno(), termios.TIOCGWINSZ, struct.pack("HHHH", 0, 0, 0, 0))
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(program[0], program)
    fcntl.ioctl(master, termios.TIOCSWINSZ, size)
    # Read and write: the FIFO never reads as ended while this end holds it open.
    threading.Thread(target=feed, args=(os.open(fifo, os.O_RDWR), master), daemon=True).start()
    saved = termios.tcgetattr(sys.stdin.fileno())
    tty.setraw(sys.stdin.fileno())
    try:
        while True:
            ready, _, _ = select.select([master, sys.stdin.fileno()], [], [])
            if master in ready:
                try:
                    output = os.read(master, 65536)
                except OSError:
                    break
                if not output:
                    break
                os.write(sys.stdout.fileno(), output)
            if sys.stdin.fileno() in ready:
                os.write(master, os.read(sys.stdin.fileno(), 1024))
    finally:
        termios.tcsetattr(sys.stdin.fileno(), termios.TCSADRAIN, saved)
    _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) if os.WIFEXITED(status) else 128 + os.WTERMSIG(status))


main()
