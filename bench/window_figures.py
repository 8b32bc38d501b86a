#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The window's figures under an Xvfb of its own, beside xterm with a blinking cursor in the same
server, blinking at the game's rate (70 / 8 = 8.75 edges a second: 114 ms on, 114 ms off): the
time from a key to the first change of the window's pixels that the X server reports (a DAMAGE
event; the key goes in through the XTEST extension from this process, right after a blink edge so
that the change is the key's, and no program's start is counted), and the processor time and
wake-ups while each waits for a key (only the cursor's blink draws), of the program and of the X
server that puts its pixels up. xterm's key is a letter that the terminal echoes.

Usage: window_figures.py path/to/numcross [seconds]
"""

import ctypes
import os
import select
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


BLINK_EDGE_MS = 114  # the game's: 8 / 70 s


class Keys:
    """Key presses through XTEST, to the window that has the focus, and the DAMAGE events of a
    window: each rectangle of its pixels that changed, as the X server reports it."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.damage = ctypes.CDLL("libXdamage.so.1")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        for name in ("XFlush", "XPending", "XConnectionNumber"):
            getattr(self.x11, name).argtypes = [ctypes.c_void_p]
        self.x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.damage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                                      ctypes.POINTER(ctypes.c_int)]
        self.damage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]
        self.damage.XDamageCreate.restype = ctypes.c_ulong
        self.display = self.x11.XOpenDisplay(display.encode())
        events, errors = ctypes.c_int(), ctypes.c_int()
        if not self.damage.XDamageQueryExtension(self.display, ctypes.byref(events), ctypes.byref(errors)):
            raise RuntimeError("the X server has no DAMAGE extension")
        self.damage_notify = events.value  # XDamageNotify is the extension's first event
        self.event = ctypes.create_string_buffer(256)  # an XEvent: its type is the first int

    def press(self, name):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.display, code, 0, 0)
        self.x11.XFlush(self.display)

    def watch(self, window):
        self.damage.XDamageCreate(self.display, int(window), 0)  # XDamageReportRawRectangles
        self.x11.XFlush(self.display)

    def next_damage(self, seconds):
        """The time of the next DAMAGE event, or None when none comes within the seconds."""
        deadline = time.monotonic() + seconds
        while True:
            while self.x11.XPending(self.display):
                self.x11.XNextEvent(self.display, self.event)
                if ctypes.c_int.from_buffer(self.event).value == self.damage_notify:
                    return time.monotonic()
            left = deadline - time.monotonic()
            if left <= 0:
                return None
            select.select([self.x11.XConnectionNumber(self.display)], [], [], left)

    def drain(self):
        while self.next_damage(0) is not None:
            pass

    def key_to_damage(self, name):
        """From the key to the first change of the window's pixels, in ms: sent just after a blink
        edge (its rectangles over), so that no edge falls before the key's change."""
        self.drain()
        self.next_damage(1.0)
        time.sleep(0.02)
        self.drain()
        start = time.monotonic()
        self.press(name)
        changed = self.next_damage(1.0)
        return None if changed is None else 1000 * (changed - start)


def key_times(keys, window, name, count=30):
    keys.watch(window)
    times = sorted(t for t in (keys.key_to_damage(name) for _ in range(count)) if t is not None)
    return f"least {times[0]:.2f} ms, median {statistics.median(times):.2f} ms over {len(times)} keys"


def main():
    binary = os.path.realpath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
    work = tempfile.mkdtemp(prefix="numcross-window-bench-")
    read, write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    env = {k: v for k, v in os.environ.items() if k != "WAYLAND_DISPLAY"}
    env["DISPLAY"] = ":" + os.read(read, 16).decode().strip()
    env["XDG_STATE_HOME"] = os.path.join(work, "state")  # a puzzle of its own, whatever else is played
    game = subprocess.Popen([binary, "--window", "--mute", "--seed-time", "12:34:56.78", "--printer", "/dev/null"],
                            env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL)
    peer = None
    try:
        window = window_of(env, "numcross")
        keys = Keys(env["DISPLAY"])
        time.sleep(1.5)
        print(f"numcross key (Down) to changed pixels: {key_times(keys, window, 'Down')}")
        time.sleep(1)
        cpu, server, wakeups = idle(game.pid, xvfb.pid, seconds)
        print(f"numcross waiting for a key: {cpu:.2f} % of a core, the X server {server:.2f} %; "
              f"{wakeups:.1f} wake-ups a second (the blink has 8.75 edges a second)")
        game.kill()
        game.wait()
        if shutil.which("xterm"):
            # xterm's cursor blinks only in the window that has the focus; the terminal echoes the key.
            blink = ["-xrm", f"XTerm*cursorOnTime: {BLINK_EDGE_MS}", "-xrm", f"XTerm*cursorOffTime: {BLINK_EDGE_MS}"]
            peer = subprocess.Popen(["xterm", "-bc", *blink, "-e", "sleep", "3600"], env=env,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            window = window_of(env, "xterm")
            time.sleep(1.5)
            cpu, server, wakeups = idle(peer.pid, xvfb.pid, seconds)
            print(f"xterm -bc (blinking at the game's rate) waiting: {cpu:.2f} % of a core, the X server "
                  f"{server:.2f} %; {wakeups:.1f} wake-ups a second")
            print(f"xterm key (a, echoed) to changed pixels: {key_times(keys, window, 'a')}")
    finally:
        game.kill()
        if peer:
            peer.kill()
        xvfb.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
