#!/usr/bin/env python3
"""The window's figures under an Xvfb of its own, beside xterm with a blinking cursor in the same
server: the time from a key to the changed picture (the game writes the screen it has just
presented where NUMCROSS_CELL_DUMP says, so the file's change marks the picture's; the key goes in
through the XTEST extension from this process, so no program's start is counted), and the
processor time and wake-ups while the game waits for a key (only the cursor's blink draws:
70 / 8 = 8.75 edges a second), of the program and of the X server that puts its pixels up.

Usage: window_figures.py path/to/numcross [seconds]
"""

import ctypes
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime and stime, all threads


def switches(pid):
    return sum(int(line.split()[1]) for task in os.listdir(f"/proc/{pid}/task")
               for line in open(f"/proc/{pid}/task/{task}/status") if "ctxt_switches" in line)


def idle(pid, server, seconds):
    """The share of a core the program and the X server take, and the program's wake-ups a second."""
    cpu, server_cpu, woken, start = cpu_seconds(pid), cpu_seconds(server), switches(pid), time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - start
    return (100 * (cpu_seconds(pid) - cpu) / elapsed, 100 * (cpu_seconds(server) - server_cpu) / elapsed,
            (switches(pid) - woken) / elapsed)


def window_of(env, classname):
    found = subprocess.run(["xdotool", "search", "--sync", "--classname", classname], env=env,
                           capture_output=True, text=True, timeout=20).stdout.split()[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", found], env=env, check=True, timeout=20)
    return found


class Keys:
    """Key presses through XTEST, to the window that has the focus."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())

    def press(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)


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
    peer = None
    try:
        window_of(env, "numcross")
        keys = Keys(env["DISPLAY"])
        time.sleep(1.5)
        dump = env["NUMCROSS_CELL_DUMP"]
        latencies = []
        for _ in range(20):
            before = os.stat(dump).st_mtime_ns
            start = time.monotonic()
            keys.press("Down")
            while os.stat(dump).st_mtime_ns == before:
                time.sleep(0.0002)
            latencies.append(1000 * (time.monotonic() - start))
            time.sleep(0.1)
        time.sleep(1)
        cpu, server, wakeups = idle(game.pid, xvfb.pid, seconds)
        print(f"key to changed picture: median {statistics.median(latencies):.1f} ms, "
              f"max {max(latencies):.1f} ms over {len(latencies)} keys")
        print(f"numcross waiting for a key: {cpu:.2f} % of a core, the X server {server:.2f} %; "
              f"{wakeups:.1f} wake-ups a second (the blink has 8.75 edges a second)")
        game.kill()
        game.wait()
        if shutil.which("xterm"):
            # xterm's cursor blinks only in the window that has the focus.
            peer = subprocess.Popen(["xterm", "-bc", "-e", "sleep", "3600"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window_of(env, "xterm")
            time.sleep(1.5)
            cpu, server, wakeups = idle(peer.pid, xvfb.pid, seconds)
            print(f"xterm -bc waiting:          {cpu:.2f} % of a core, the X server {server:.2f} %; "
                  f"{wakeups:.1f} wake-ups a second")
    finally:
        game.kill()
        if peer:
            peer.kill()
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
