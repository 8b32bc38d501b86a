#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The usual terminal as a player has it: `xterm -geometry 80x24` under an Xvfb of the test's own,
running the game. The picture of its window is left at the path given (in the build tree): it must
show the board's cyan cells, which the notice of a too small terminal never has, and F9 must end
the game with status 0.

Usage: xterm_screenshot.py path/to/numcross path/to/picture.png   (status 77: no xterm, Xvfb or
ImageMagick)
"""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

from pty_game import ESCAPE
from tmux_screen import Failure
from window_screen import start_xvfb

XTERM_CYAN = "#00CDCD"  # xterm's own colour 6, the board's white cells on an 8-colour terminal


def cyan_pixels(picture, env):
    histogram = subprocess.run(["convert", picture, "-format", "%c", "histogram:info:-"], env=env,
                               capture_output=True, text=True).stdout
    return sum(int(line.split(":")[0]) for line in histogram.splitlines() if XTERM_CYAN in line.upper())


def main():
    binary, picture = os.path.realpath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not all(shutil.which(tool) for tool in ("xterm", "Xvfb", "xdotool", "import", "convert")):
        print("SKIP: needs xterm, Xvfb, xdotool and ImageMagick")
        return 77
    work = tempfile.mkdtemp(prefix="numcross-xterm-")
    xvfb, number = start_xvfb(os.path.join(work, "xvfb.log"))
    env = {k: v for k, v in os.environ.items() if k not in ("WAYLAND_DISPLAY", "COLORTERM", "NO_COLOR")}
    env.update(DISPLAY=f":{number}", LANG="C.UTF-8", XDG_STATE_HOME=os.path.join(work, "state"))
    status = os.path.join(work, "status")
    game = (f"{shlex.quote(binary)} --seed-time 12:34:56.78 --mute --printer /dev/null; "
            f"echo $? >{shlex.quote(status)}")
    log = os.path.join(work, "xterm.log")  # what xterm was given: the game's screen is whole once it is still
    xterm = subprocess.Popen(["xterm", "-geometry", "80x24", "-title", "numcross-test", "-l", "-lf", log,
                              "-e", "sh", "-c", game],
                             env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        deadline = time.time() + 30
        window = ""
        while not window and time.time() < deadline:
            window = subprocess.run(["xdotool", "search", "--name", "numcross-test"], env=env,
                                    capture_output=True, text=True).stdout.split("\n")[0]
            time.sleep(0.1)
        if not window:
            raise Failure("no xterm window")
        # The whole start screen: the readout comes after the list, and then nothing more.
        def said():
            return open(log, "rb").read() if os.path.exists(log) else b""
        while time.time() < deadline and b"#=" not in ESCAPE.sub(b"", said()):
            time.sleep(0.1)
        before = None
        while time.time() < deadline and said() != before:
            before = said()
            time.sleep(0.5)
        subprocess.run(["import", "-window", window, picture], env=env, capture_output=True)
        shown = cyan_pixels(picture, env) if os.path.exists(picture) else 0
        if not shown:
            raise Failure(f"the xterm of 80 x 24 shows no board (picture: {picture})")
        # Typed through the X server (xterm ignores keys sent to its window as events).
        subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, capture_output=True, timeout=10)
        subprocess.run(["xdotool", "key", "F9"], env=env, capture_output=True)
        while time.time() < deadline and not (os.path.exists(status) and open(status).read().strip()):
            time.sleep(0.1)
        said = open(status).read().strip() if os.path.exists(status) else "none"
        if said != "0":
            raise Failure(f"F9 ended the game in xterm with status {said}")
    except Failure as failure:
        print(f"FAIL: {failure}")
        return 1
    finally:
        xterm.kill()
        xterm.wait()
        xvfb.kill()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)
    print(f"the game in xterm -geometry 80x24: {shown} cyan pixels of the board; picture in {picture}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
