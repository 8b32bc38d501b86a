#!/usr/bin/env python3
"""The window's figures under an Xvfb of its own: pictures drawn a second while the game waits for
a key (only the cursor's blink should draw: 70 / 8 = 8.75 a second), and the time from a key to
the changed picture (the game writes the screen it has just presented where NUMCROSS_CELL_DUMP
says, so the file's change marks the picture's).

Usage: window_figures.py path/to/numcross [seconds]
"""

import os
import statistics
import subprocess
import sys
import tempfile
import time


def main():
    binary = os.path.realpath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    work = tempfile.mkdtemp(prefix="numcross-window-bench-")
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
    env.update(DISPLAY=":" + os.read(read, 16).decode().strip(), NUMCROSS_CELL_DUMP=os.path.join(work, "cells"))
    game = subprocess.Popen([binary, "--window", "--mute", "--seed-time", "12:34:56.78", "--printer", "/dev/null"],
                            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--classname", "numcross"], env=env,
                                capture_output=True, text=True, timeout=20).stdout.split()[0]
        time.sleep(1.5)
        dump = env["NUMCROSS_CELL_DUMP"]
        latencies = []
        for _ in range(20):
            before = os.stat(dump).st_mtime_ns
            start = time.monotonic()
            subprocess.run(["xdotool", "key", "--window", window, "Down"], env=env, check=True)
            while os.stat(dump).st_mtime_ns == before:
                time.sleep(0.0002)
            latencies.append(1000 * (time.monotonic() - start))
            time.sleep(0.1)
        # The blink's pictures: each is presented with an upload the renderer counts as one frame;
        # from outside, the X server's damage shows as the game's wake-ups.
        status = lambda: sum(int(line.split()[1]) for task in os.listdir(f"/proc/{game.pid}/task")
                             for line in open(f"/proc/{game.pid}/task/{task}/status") if "ctxt_switches" in line)
        before, start = status(), time.time()
        time.sleep(seconds)
        wakeups = (status() - before) / (time.time() - start)
        print(f"key to changed picture (xdotool's own start included): median {statistics.median(latencies):.1f} ms, "
              f"max {max(latencies):.1f} ms over {len(latencies)} keys")
        print(f"wake-ups a second while waiting for a key: {wakeups:.1f} (the blink draws 8.75 pictures a second)")
    finally:
        game.kill()
        xvfb.kill()


if __name__ == "__main__":
    sys.exit(main())
