# SPDX-License-Identifier: MIT
"""The game in a tmux pane of its own, on a tmux server of its own, read back cell by cell with its
colours: the end-to-end tests' one harness. Python tests use Terminal; shell tests use the same
through the command line below (lib.sh), on the folder that holds the server's socket:

    tmux_screen.py FOLDER start [--close FD,...] [--stderr FILE] -- WORD...   the game in the pane
    tmux_screen.py FOLDER keys NAME...            tmux's key names
    tmux_screen.py FOLDER screen [--colours] [--40]
    tmux_screen.py FOLDER wait TEXT [SECONDS]     until the 40-column screen shows it, or fails
    tmux_screen.py FOLDER status [SECONDS]        the status the game ended with, as a shell says it
    tmux_screen.py FOLDER outcome [SECONDS]       "exit N" or "signal N"
    tmux_screen.py FOLDER restored                fails, saying what, unless the terminal is as before
    tmux_screen.py FOLDER cursor | cursor-shown | pid
    tmux_screen.py FOLDER tmux ARGUMENT...        tmux itself, on the folder's server
    tmux_screen.py FOLDER serve                   each of these, asked on standard input (lib.sh)

The words of start are read by a shell, as a command line typed in the pane would be."""

import argparse
import io
import os
import re
import shlex
import shutil
import signal
import subprocess
import sys
import tempfile
import time


class Failure(Exception):
    pass


class Cell:
    __slots__ = ("char", "fg", "bg", "bold", "underline", "blink", "reverse")

    def __init__(self, char, fg, bg, bold, underline=False, blink=False, reverse=False):
        self.char, self.fg, self.bg, self.bold = char, fg, bg, bold
        self.underline, self.blink, self.reverse = underline, blink, reverse

    def look(self):
        """Everything a cell shows, to compare two of them."""
        return (self.char, self.fg, self.bg, self.bold, self.underline, self.blink, self.reverse)

    def __iter__(self):  # (character, foreground)
        return iter((self.char, self.fg))

    def __getitem__(self, i):
        return (self.char, self.fg)[i]


# A terminal without colours draws the colours of a 16-colour one (as tmux numbers them: 1 red,
# 3 brown, 5 magenta, 6 cyan, 11 yellow, 15 bright white) with attributes: a background of cyan or
# light grey (the board's white cells) in reverse video, red in bold underlined, magenta underlined,
# the bright colours in bold, blinking as blinking; a glyph in its background's colour stays a blank.
def monochrome_look(cell):
    fg = 7 if cell.fg is None else cell.fg
    bg = 0 if cell.bg is None else cell.bg
    hidden = fg == bg
    return (" " if hidden else cell.char, None, None, fg % 8 == 1 or fg >= 9, fg % 8 in (1, 5), cell.blink,
            bg in (6, 7))


def parse_sgr(codes, state):
    """Applies one SGR sequence to state: fg and bg as terminal colour numbers (or 'r;g;b'), bold."""
    i = 0
    while i < len(codes):
        c = codes[i]
        if c == 0:
            state.update(fg=None, bg=None, bold=False, underline=False, blink=False, reverse=False)
        elif c == 1:
            state["bold"] = True
        elif c == 22:
            state["bold"] = False
        elif c in (4, 5, 7):
            state[{4: "underline", 5: "blink", 7: "reverse"}[c]] = True
        elif c in (24, 25, 27):
            state[{24: "underline", 25: "blink", 27: "reverse"}[c]] = False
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
    """The game in a tmux pane of 80 x 25 (or rows) on a server of its own, in a folder of its own (or
    in the folder given, whose server it is then). A pane of 24 rows shows the screen without its
    blank row 2, which cells() puts back, so that screen rows and columns are the same in both.

    With mirror, the same game runs beside it in a pane of 24 rows, given the same keys; each wait
    that ends checks that it shows the same cells, and that row 2 of this one is blank. With
    monochrome (a TERM without colours), the same game runs beside it on that terminal, and each
    wait that ends checks that its cells show the colours here as MONOCHROME_LOOK says, with no
    colour of their own."""

    def __init__(self, binary=None, args=(), term="tmux-256color", env=None, work=None, rows=25, mirror=False,
                 monochrome=None):
        self.rows, self.term = rows, term
        self.mirror = Terminal(binary, args, term, env, rows=24) if mirror else None
        self.monochrome = Terminal(binary, args, monochrome, env) if monochrome else None
        self.own_work = work is None
        self.work = work or tempfile.mkdtemp(prefix="numcross-game-")
        self.socket = os.path.join(self.work, "tmux.sock")
        conf = os.path.join(self.work, "tmux.conf")
        if not os.path.exists(conf):
            with open(conf, "w") as f:
                f.write(f'set -g default-terminal "{term}"\nset -g remain-on-exit on\n')
        self.base = ["tmux", "-S", self.socket, "-f", conf]
        self.status_file = os.path.join(self.work, "status")
        if binary is not None:
            self.start([shlex.quote(binary), *args], env=env)

    def file(self, name):
        return os.path.join(self.work, name)

    def start(self, words, env=None, close=(), stderr=None):
        """Runs the command in the pane, a new one or the one there, under the runner below."""
        for name in ("status", "outcome", "pid", "stty.before", "stty.after"):
            if os.path.exists(self.file(name)):
                os.remove(self.file(name))
        runner = [sys.executable, "-S", os.path.abspath(__file__), self.work, "run"]
        runner += ["--close", ",".join(map(str, close))] if close else []
        runner += ["--stderr", stderr] if stderr else []
        command = " ".join(map(shlex.quote, runner + ["--"])) + " " + " ".join(words)
        # The 16 colours unless asked (NO_COLOR set to nothing asks for nothing); the puzzles the
        # game keeps stay in the test's own folder, a new one for each game (a game of a time that
        # an earlier one kept would play it on), unless the test keeps its puzzles from game to
        # game (NUMCROSS_TEST_STATE=shared).
        state = self.file("state")
        if os.environ.get("NUMCROSS_TEST_STATE") != "shared":
            games = 1
            while os.path.exists(f"{state}.{games}"):
                games += 1
            state = f"{state}.{games}"
            os.makedirs(state)
        settings = {"LANG": "C.UTF-8", "COLORTERM": "", "NO_COLOR": "", "XDG_STATE_HOME": state, **(env or {})}
        options = [a for k, v in settings.items() for a in ("-e", f"{k}={v}")]
        if subprocess.run(self.base + ["has-session", "-t", "game"], capture_output=True).returncode == 0:
            self.tmux("respawn-pane", "-k", "-t", "game", *options, command)
        else:
            self.tmux("new-session", "-d", "-s", "game", "-x", "80", "-y", str(self.rows), *options, command)

    def tmux(self, *args):
        return subprocess.run(self.base + list(args), check=True, capture_output=True, text=True).stdout

    def keys(self, *names):
        if names:
            self.tmux("send-keys", "-t", "game", *names)
            for other in (self.mirror, self.monochrome):
                if other:
                    other.keys(*names)

    def terminal_row(self, row):
        """The pane's row (from 1) that shows a row of the screen."""
        return row - 1 if self.rows == 24 and row > 2 else row

    def capture(self, colours=False):
        args = ["capture-pane", "-t", "game", "-p"] + (["-e"] if colours else [])
        return self.tmux(*args)

    def screen40(self):
        """The 40-column screen's own text: every second terminal cell of each row."""
        return "\n".join(line[0::2] for line in self.capture().split("\n"))

    def cells(self, width=40):
        """The 40-column screen as rows of (character, foreground) for each of its cells (width 80:
        each terminal cell)."""
        rows = []
        # The sequences carry over from line to line.
        state = {"fg": None, "bg": None, "bold": False, "underline": False, "blink": False, "reverse": False}
        for line in self.capture(colours=True).split("\n")[: self.rows]:
            row = []
            for params, char in re.findall(r"\x1b\[([0-9;:]*)m|(.)", line):
                if char == "":
                    parse_sgr([int(p) if p else 0 for p in params.replace(":", ";").split(";")], state)
                else:
                    row.append(Cell(char, state["fg"], state["bg"], state["bold"], state["underline"],
                                    state["blink"], state["reverse"]))
            row += [Cell(" ", None, None, False)] * (80 - len(row))
            rows.append(row[0::2] if width == 40 else row)  # a 40-column cell is two terminal cells
        rows += [[Cell(" ", None, None, False)] * width for _ in range(self.rows - len(rows))]
        if self.rows == 24:
            rows.insert(1, [Cell(" ", None, None, False)] * width)
        return rows

    def text(self, row, first, last):
        return "".join(c for c, _ in self.cells()[row - 1][first - 1 : last])

    def cursor(self):
        """Where the cursor stands on the 40-column screen, as (row, column) from 1."""
        y, x = self.tmux("display-message", "-t", "game", "-p", "#{cursor_y} #{cursor_x}").split()
        row = int(y) + 1
        return row + (1 if self.rows == 24 and row > 1 else 0), int(x) // 2 + 1

    def wait_for(self, condition, what, seconds=10):
        deadline = time.time() + seconds
        while time.time() < deadline:
            if condition():
                # The window's screen borrows this wait, and has neither.
                if getattr(self, "mirror", None):
                    self.check_mirror(what)
                if getattr(self, "monochrome", None):
                    self.check_monochrome(what)
                return
            time.sleep(0.05)
        raise Failure(f"never saw {what}:\n{self.capture()}")

    def check_mirror(self, what, seconds=10):
        """Row 2 is blank here, and the mirror shows the rest alike (once it has caught up)."""
        mine = self.cells(80)
        if not {(c.char, c.bg) for c in mine[1]} <= {(" ", None), (" ", 0)}:
            raise Failure(f"after {what}, row 2 holds {''.join(c.char for c in mine[1])!r}:\n{self.capture()}")
        self.check_companion(self.mirror, lambda cell: cell.look(), f"after {what}, the 24-row terminal", seconds)

    def check_monochrome(self, what, seconds=10):
        """The terminal without colours shows each cell with the attributes of MONOCHROME_LOOK."""
        self.check_companion(self.monochrome, monochrome_look, f"after {what}, the {self.monochrome.term} terminal",
                             seconds)

    def check_companion(self, other, expected, who, seconds):
        """Until the other pane (once it has caught up) shows what expected makes of each cell here."""
        deadline = time.time() + seconds
        while True:
            mine, theirs = self.cells(80), other.cells(80)
            want = [[expected(c) for c in row] for row in mine]
            got = [[c.look() for c in row] for row in theirs]
            if want == got and self.cursor() == other.cursor():
                return
            if time.time() >= deadline:
                differ = next((f"row {r + 1}, column {c + 1}: {got[r][c]}, expected {want[r][c]}"
                               for r in range(25) for c in range(80) if want[r][c] != got[r][c]), "the cursor")
                raise Failure(f"{who} differs at {differ}:\n{self.capture()}\n--- there:\n{other.capture()}")
            time.sleep(0.05)

    def read(self, name, seconds):
        """A file that the runner writes whole once the game has ended, or None."""
        deadline = time.time() + seconds
        while True:
            try:
                with open(self.file(name)) as f:
                    if said := f.read().strip():
                        return said
            except FileNotFoundError:
                pass
            if time.time() >= deadline:
                return None
            time.sleep(0.05)

    def status(self, seconds=5):
        said = self.read("status", seconds)
        return None if said is None else int(said)

    def outcome(self, seconds=5):
        return self.read("outcome", seconds)

    def terminal_unrestored(self):
        """What is not as it was before the game: its modes, the cursor shown, the alternate screen left."""
        before, after = (self.read(name, 0) for name in ("stty.before", "stty.after"))
        if before != after:
            return f"the modes were {before} and are {after}"
        for _ in range(20):  # tmux may still be reading the game's last output
            flags = self.tmux("display-message", "-t", "game", "-p", "#{cursor_flag} #{alternate_on}").split()
            if flags == ["1", "0"]:
                return None
            time.sleep(0.05)
        return f"cursor shown, alternate screen: {flags}"

    def pane_cursor(self):
        """The cursor's place in the pane, as "row column" counting from 1."""
        return self.tmux("display-message", "-t", "game", "-p", "#{e|+:#{cursor_y},1} #{e|+:#{cursor_x},1}").strip()

    def cursor_shown(self):
        return self.tmux("display-message", "-t", "game", "-p", "#{cursor_flag}").strip() == "1"

    def game_pid(self):
        said = self.read("pid", 5)
        return None if said is None else int(said)

    def resize(self, columns, rows):
        self.tmux("resize-window", "-t", "game", "-x", str(columns), "-y", str(rows))

    def close(self):
        for other in (self.mirror, self.monochrome):
            if other:
                other.close()
        subprocess.run(self.base + ["kill-server"], capture_output=True)
        if self.own_work:
            shutil.rmtree(self.work, ignore_errors=True)


def write_whole(path, text):
    with open(path + ".new", "w") as f:
        f.write(text)
    os.replace(path + ".new", path)


def stty():
    return subprocess.run(["stty", "-g"], capture_output=True, text=True).stdout


def run(work, words, close, stderr):
    """In the pane: the game, with the terminal's modes kept from before and after it, its process,
    and how it ended. The pane's process stays, so that no notice of a dead pane comes on the screen."""
    os.chdir(work)
    write_whole("stty.before", stty())
    pid = os.fork()
    if pid == 0:
        try:
            for number in (signal.SIGPIPE, signal.SIGXFSZ, signal.SIGINT, signal.SIGQUIT):
                signal.signal(number, signal.SIG_DFL)
            write_whole("pid", f"{os.getpid()}\n")
            if stderr:
                fd = os.open(stderr, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
                os.dup2(fd, 2)
                os.close(fd)
            for fd in close:
                os.close(fd)
            os.execvp(words[0], words)
        except OSError as e:
            os.write(2, f"{words[0]}: {e.strerror}\n".encode())
        finally:
            os._exit(127)
    for number in (signal.SIGINT, signal.SIGQUIT):  # as a shell's wait for its command, and system()
        signal.signal(number, signal.SIG_IGN)
    _, how = os.waitpid(pid, 0)
    if os.WIFSIGNALED(how):
        outcome, status = f"signal {os.WTERMSIG(how)}", 128 + os.WTERMSIG(how)
    else:
        outcome, status = f"exit {os.WEXITSTATUS(how)}", os.WEXITSTATUS(how)
    write_whole("stty.after", stty())
    write_whole("outcome", outcome + "\n")
    write_whole("status", f"{status}\n")
    os.execvp("sleep", ["sleep", "3600"])


def serve(work):
    """Answers commands on standard input, each its number of words and the words, each ended by a
    NUL, with what the command says, a NUL, and its status on a line: one process for a whole test."""
    words = iter(lambda: read_word(sys.stdin.buffer), None)
    for count in words:
        argv = [work] + [next(words) for _ in range(int(count))]
        said, sys.stdout = sys.stdout, io.StringIO()
        try:
            status = main(argv)
        except SystemExit as e:
            status = e.code if isinstance(e.code, int) else 2
        except Exception as e:  # noqa: BLE001 (the test hears of it and goes on)
            print(f"FAIL: {e}")
            status = 1
        finally:
            answer, sys.stdout = sys.stdout.getvalue(), said
        sys.stdout.write(f"{answer}\0{status or 0}\n")
        sys.stdout.flush()


def read_word(stream):
    word = bytearray()
    while (byte := stream.read(1)) != b"\0":
        if not byte:
            return None
        word += byte
    return word.decode()


def main(argv=None):
    parser = argparse.ArgumentParser(description="The game in a tmux pane of its own.")
    parser.add_argument("work")
    commands = parser.add_subparsers(dest="command", required=True)
    for name in ("start", "run"):
        command = commands.add_parser(name)
        command.add_argument("--close", default="")
        command.add_argument("--stderr")
        command.add_argument("words", nargs="+")
    commands.add_parser("keys").add_argument("names", nargs="*")
    screen = commands.add_parser("screen")
    screen.add_argument("--colours", action="store_true")
    screen.add_argument("--40", dest="forty", action="store_true")
    wait = commands.add_parser("wait")
    wait.add_argument("text")
    wait.add_argument("seconds", nargs="?", type=float, default=5)
    for name in ("status", "outcome"):
        commands.add_parser(name).add_argument("seconds", nargs="?", type=float, default=5)
    for name in ("restored", "cursor", "cursor-shown", "pid", "serve"):
        commands.add_parser(name)
    commands.add_parser("tmux").add_argument("arguments", nargs=argparse.REMAINDER)
    a = parser.parse_args(argv)

    close = [int(fd) for fd in a.close.split(",") if fd] if a.command in ("start", "run") else []
    if a.command == "run":
        return run(a.work, a.words, close, a.stderr)
    if a.command == "serve":
        return serve(a.work)
    term = Terminal(work=os.path.abspath(a.work))
    if a.command == "start":
        term.start(a.words, close=close, stderr=a.stderr and os.path.abspath(a.stderr))
    elif a.command == "keys":
        term.keys(*a.names)
    elif a.command == "screen":
        print(term.screen40() if a.forty else term.capture(colours=a.colours), end="")
    elif a.command == "wait":
        try:
            term.wait_for(lambda: a.text in term.screen40(), repr(a.text), a.seconds)
        except Failure as e:
            print(f"FAIL: {e}")
            return 1
    elif a.command in ("status", "outcome"):
        said = term.read(a.command, a.seconds)
        if said is None:
            return 1
        print(said)
    elif a.command == "restored":
        if wrong := term.terminal_unrestored():
            print(wrong)
            return 1
    elif a.command == "cursor":
        print(term.pane_cursor())
    elif a.command == "cursor-shown":
        return 0 if term.cursor_shown() else 1
    elif a.command == "pid":
        pid = term.game_pid()
        if pid is None:
            return 1
        print(pid)
    elif a.command == "tmux":
        done = subprocess.run(term.base + a.arguments, capture_output=True, text=True)
        print(done.stdout, end="")
        sys.stderr.write(done.stderr)
        return done.returncode
    return 0


if __name__ == "__main__":
    sys.exit(main())
