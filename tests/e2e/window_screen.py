# SPDX-License-Identifier: MIT
"""The game in a window of its own under an Xvfb of its own: keys sent with xdotool, the screen
read back from the cells that the game writes where NUMCROSS_CELL_DUMP says."""

import os
import select
import shutil
import subprocess
import tempfile
import time

from tmux_screen import Cell, Failure, Terminal

# xdotool's names for the keys that tmux names otherwise.
KEY_NAMES = {"Up": "Up", "Down": "Down", "Left": "Left", "Right": "Right", "F9": "F9"}


def start_xvfb(log, seconds=20):
    """An X server of our own, its messages in the file log: the process and its display number, once
    it answers there."""
    deadline = time.time() + seconds
    read, write = os.pipe()
    with open(log, "wb") as messages:
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=messages, stderr=messages)
    os.close(write)
    # The number and its newline come in two writes, and the server dies if the second finds the
    # pipe closed: so the pipe is read to its end, which comes when the server closes it.
    said = b""
    while select.select([read], [], [], max(0, deadline - time.time()))[0] and (chunk := os.read(read, 16)):
        said += chunk
    os.close(read)
    number = said.decode().strip()
    # The number is said before the server takes connections on it: until then it is asked again.
    env = {**os.environ, "DISPLAY": f":{number}"}
    while number and xvfb.poll() is None and time.time() < deadline:
        if subprocess.run(["xdotool", "getdisplaygeometry"], env=env, capture_output=True).returncode == 0:
            return xvfb, number
        time.sleep(0.05)
    if xvfb.poll() is None:
        xvfb.kill()
        xvfb.wait()
    raise Failure(f"Xvfb did not start on :{number}: {open(log).read().strip()[-500:]}")


class WindowScreen:
    def __init__(self, binary, args):
        self.work = tempfile.mkdtemp(prefix="numcross-window-")
        self.dump = os.path.join(self.work, "cells")
        self.xvfb, number = start_xvfb(os.path.join(self.work, "xvfb.log"))
        self.env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
        self.env.update(DISPLAY=f":{number}", NUMCROSS_CELL_DUMP=self.dump)
        # The puzzles the game keeps stay in a folder of this game's own: a game of a time that an
        # earlier run kept (one stopped halfway) would play it on.
        if os.environ.get("NUMCROSS_TEST_STATE") != "shared":
            self.env["XDG_STATE_HOME"] = os.path.join(self.work, "state")
        self.game = subprocess.Popen([binary, "--window", *args], env=self.env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # search --sync gives up at the first error of the display's, so it is asked again.
        deadline = time.time() + 20
        while True:
            search = subprocess.run(["xdotool", "search", "--sync", "--classname", "numcross"], env=self.env,
                                    capture_output=True, text=True, timeout=20)
            found = search.stdout.split()
            if found or time.time() > deadline or self.game.poll() is not None:
                break
            time.sleep(0.1)
        if not found:
            raise Failure(f"no window on :{number} (xdotool: {search.returncode} {search.stderr.strip()!r}, "
                          f"the game: {self.game.poll()})")
        self.window = found[0]

    def title(self):
        """The window's title, as the window manager reads it."""
        return subprocess.run(["xdotool", "getwindowname", self.window], env=self.env, capture_output=True,
                              text=True, timeout=20).stdout.rstrip("\n")

    def xdotool(self, *arguments):
        """xdotool on the window. A key or click that ends the game (F9) may close the window before
        xdotool has sent all of it (the release): that window's BadWindow is no failure."""
        done = subprocess.run(["xdotool", *arguments], env=self.env)
        if done.returncode != 0:
            try:
                self.game.wait(timeout=5)
            except subprocess.TimeoutExpired:
                raise subprocess.CalledProcessError(done.returncode, done.args) from None

    def keys(self, *names):
        if names:
            self.xdotool("key", "--window", self.window, "--delay", "5",
                         *[KEY_NAMES.get(n, n.lower() if len(n) == 1 else n) for n in names])

    def click(self, row, column):
        """A click of the first button in the middle of a screen cell of the window's first size,
        960 x 720: the picture's 756 x 420 dots (cells of 18 x 16 inside a border of 18 x 10) scaled."""
        x = round((18 + (column - 1) * 18 + 9) * 960 / 756)
        y = round((10 + (row - 1) * 16 + 8) * 720 / 420)
        self.xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def cursor(self):
        for _ in range(20):
            try:
                for line in open(self.dump).read().split("\n"):
                    if line.startswith("cursor "):
                        row, column = line.split()[1:3]
                        return int(row), int(column)
            except FileNotFoundError:
                pass
            time.sleep(0.05)
        raise Failure("the game wrote no cursor")

    def cells(self):
        """The 40-column screen as rows of cells, from the game's last screen shown."""
        for _ in range(20):
            try:
                lines = open(self.dump).read().split("\n")
                break
            except FileNotFoundError:
                time.sleep(0.05)
        else:
            raise Failure("the game wrote no screen")
        rows = []
        for line in lines[2:27]:
            row = []
            for cell in line.split():
                character, foreground, background = (int(cell[i:i + 2], 16) for i in (0, 2, 4))
                row.append(Cell(chr(character), foreground % 16, background % 8, False))
            rows.append(row)
        return rows

    def capture(self):
        return "\n".join("".join(c.char for c in row) for row in self.cells())

    # Read as the terminal's screen is read.
    text = Terminal.text
    wait_for = Terminal.wait_for

    def status(self, seconds=5):
        try:
            return self.game.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        for process in (self.game, self.xvfb):
            if process.poll() is None:
                process.kill()
                process.wait()
        shutil.rmtree(self.work, ignore_errors=True)
