# SPDX-License-Identifier: MIT
"""The game on a pseudo-terminal of the caller's own, of any size the terminal may claim (tmux
refuses widths over 10000): keys are written to it, its output is read back whole, and its end
gives the exit status and the peak memory of the game alone."""
import fcntl
import os
import pty
import re
import resource
import select
import struct
import termios
import time

ESCAPE = re.compile(rb"\x1b(\[[0-9;?]*[ -/]*[@-~]|[()][0-9A-Za-z]|[=>78]|[@-Z\\-_])|[\x00-\x1f ]")
DOWN, RIGHT, F9 = b"\x1b[B", b"\x1b[C", b"\x1b[20~"


class PtyGame:
    def __init__(self, binary, columns, rows, args=(), env=None):
        self.output = b""
        settings = {**os.environ, "TERM": "xterm-256color", "LANG": "C.UTF-8", **(env or {})}
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            # Sized before the game starts, so that its first look at the terminal sees the claim.
            fcntl.ioctl(0, termios.TIOCSWINSZ, struct.pack("HHHH", rows, columns, 0, 0))
            os.execve(binary, [binary, *args], settings)

    def text(self, since=0):
        """What the terminal was given from that byte on, without control sequences and blanks."""
        return ESCAPE.sub(b"", self.output[since:])

    def read(self, quiet=None, timeout=30.0):
        """Reads one chunk (quiet: until nothing came for that many seconds); b"" at the end."""
        end = time.monotonic() + timeout
        got = b""
        while time.monotonic() < end:
            ready, _, _ = select.select([self.fd], [], [], quiet if quiet is not None else end - time.monotonic())
            if not ready:
                if quiet is not None:
                    return got
                continue
            try:
                chunk = os.read(self.fd, 1 << 20)
            except OSError:  # the game has gone and closed its side
                chunk = b""
            self.output += chunk
            got += chunk
            if not chunk or quiet is None:
                return got
        if quiet is not None:
            return got
        raise TimeoutError("no output from the game")

    def wait_for(self, wanted, timeout=60.0):
        start = len(self.output)
        end = time.monotonic() + timeout
        while wanted not in self.text(start):
            if time.monotonic() > end or not self.read(timeout=max(end - time.monotonic(), 0.01)):
                raise TimeoutError(f"the game never showed {wanted!r}")

    def kill(self):
        """Ends a game that went wrong, so that it outlives no test."""
        try:
            os.kill(self.pid, 9)
            os.waitpid(self.pid, 0)
        except (ProcessLookupError, ChildProcessError):
            pass

    def key(self, key):
        os.write(self.fd, key)

    def finish(self):
        """F9, the rest of the output, and (exit status, peak memory in kB) of the game."""
        self.key(F9)
        while self.read(timeout=30.0):
            pass
        _, status, usage = os.wait4(self.pid, 0)
        os.close(self.fd)
        return os.waitstatus_to_exitcode(status), usage.ru_maxrss
