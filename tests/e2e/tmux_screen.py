"""The game in a tmux pane of its own, read back cell by cell with its colours."""

import os
import re
import shutil
import subprocess
import tempfile
import time


class Failure(Exception):
    pass


class Cell:
    __slots__ = ("char", "fg", "bg", "bold")

    def __init__(self, char, fg, bg, bold):
        self.char, self.fg, self.bg, self.bold = char, fg, bg, bold

    def __iter__(self):  # (character, foreground)
        return iter((self.char, self.fg))

    def __getitem__(self, i):
        return (self.char, self.fg)[i]


def parse_sgr(codes, state):
    """Applies one SGR sequence to state: fg and bg as terminal colour numbers (or 'r;g;b'), bold."""
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=None, bg=None, bold=False)
        elif c == 1:
            state["bold"] = True
        elif c == 22:
            state["bold"] = False
        elif 30 <= c <= 37:
            state["fg"] = c - 30
        elif 90 <= c <= 97:
            state["fg"] = c - 90 + 8
        elif 40 <= c <= 47:
            state["bg"] = c - 40
        elif 100 <= c <= 107:
            state["bg"] = c - 100 + 8
        elif c == 39:
            state["fg"] = None
        elif c == 49:
            state["bg"] = None
        elif c in (38, 48) and i + 2 < len(codes) and codes[i + 1] == 5:
            state["fg" if c == 38 else "bg"] = codes[i + 2]
            i += 2
        elif c in (38, 48) and i + 4 < len(codes) and codes[i + 1] == 2:
            state["fg" if c == 38 else "bg"] = "%d;%d;%d" % tuple(codes[i + 2 : i + 5])
            i += 4
        i += 1


class Terminal:
    """The game in a tmux pane of 80 x 25 on a server of its own."""

    def __init__(self, binary, args, term="tmux-256color", env=None):
        self.work = tempfile.mkdtemp(prefix="numcross-game-")
        self.socket = os.path.join(self.work, "tmux.sock")
        conf = os.path.join(self.work, "tmux.conf")
        with open(conf, "w") as f:
            f.write(f'set -g default-terminal "{term}"\nset -g remain-on-exit on\n')
        self.base = ["tmux", "-S", self.socket, "-f", conf]
        status = os.path.join(self.work, "status")
        # The pane's shell keeps the terminal's modes from before and after, and the game's status.
        w = self.work
        command = (f"cd '{w}'; stty -g > stty.before; echo $$ > shell.pid; '{binary}' {' '.join(args)}; "
                   f"echo $? > status.new; stty -g > stty.after; mv status.new '{status}'; exec sleep 3600")
        # The shell stays: a dead pane's notice would change what the terminal shows.
        self.status_file = status
        settings = {"LANG": "C.UTF-8", "COLORTERM": "", **(env or {})}  # the 16 colours unless asked
        options = [a for k, v in settings.items() for a in ("-e", f"{k}={v}")]
        self.tmux("new-session", "-d", "-s", "game", "-x", "80", "-y", "25", *options, command)

    def tmux(self, *args):
        return subprocess.run(self.base + list(args), check=True, capture_output=True, text=True).stdout

    def keys(self, *names):
        if names:
            self.tmux("send-keys", "-t", "game", *names)

    def capture(self, colours=False):
        args = ["capture-pane", "-t", "game", "-p"] + (["-e"] if colours else [])
        return self.tmux(*args)

    def cells(self):
        """The 40-column screen as rows of (character, foreground) for each of its cells."""
        rows = []
        state = {"fg": None, "bg": None, "bold": False}  # the sequences carry over from line to line
        for line in self.capture(colours=True).split("\n")[:25]:
            row = []
            for params, char in re.findall(r"\x1b\[([0-9;:]*)m|(.)", line):
                if char == "":
                    parse_sgr([int(p) if p else 0 for p in params.replace(":", ";").split(";")], state)
                else:
                    row.append(Cell(char, state["fg"], state["bg"], state["bold"]))
            row += [Cell(" ", None, None, False)] * (80 - len(row))
            rows.append(row[0::2])  # each cell of the 40-column screen is two terminal cells
        return rows

    def text(self, row, first, last):
        return "".join(c for c, _ in self.cells()[row - 1][first - 1 : last])

    def cursor(self):
        """Where the cursor stands on the 40-column screen, as (row, column) from 1."""
        y, x = self.tmux("display-message", "-t", "game", "-p", "#{cursor_y} #{cursor_x}").split()
        return int(y) + 1, int(x) // 2 + 1

    def wait_for(self, condition, what, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                return
            time.sleep(0.05)
        raise Failure(f"never saw {what}:\n{self.capture()}")

    def status(self, seconds=5):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if os.path.exists(self.status_file) and open(self.status_file).read().strip():
                return int(open(self.status_file).read())
            time.sleep(0.05)
        return None

    def terminal_unrestored(self):
        """What is not as it was before the game: its modes, the cursor shown, the alternate screen left."""
        read = lambda name: open(os.path.join(self.work, name)).read()
        if read("stty.before") != read("stty.after"):
            return f"the modes were {read('stty.before').strip()} and are {read('stty.after').strip()}"
        for _ in range(20):  # tmux may still be reading the game's last output
            flags = self.tmux("display-message", "-t", "game", "-p", "#{cursor_flag} #{alternate_on}").split()
            if flags == ["1", "0"]:
                return None
            time.sleep(0.05)
        return f"cursor shown, alternate screen: {flags}"

    def game_pid(self):
        """The game's process: the only child of the pane's shell."""
        shell = open(os.path.join(self.work, "shell.pid")).read().strip()
        children = open(f"/proc/{shell}/task/{shell}/children").read().split()
        return int(children[0]) if children else None

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "game", "-x", str(columns), "-y", str(rows))

    def close(self):
        subprocess.run(self.base + ["kill-server"], capture_output=True)
        shutil.rmtree(self.work, ignore_errors=True)


