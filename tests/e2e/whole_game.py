#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A whole game, played as a player would, in a real terminal or in the game's own window.

The test starts the game in tmux (or, with --window, in a window under an Xvfb of its own), reads the 78 numbers of the list from the screen, finds where
each belongs in the solution of a separate --print run of the same time (parsed from the printout,
not computed by the game's code), makes a few deliberate misses, places every number with the
keys a player presses (with --clicks, by clicks and the A and D keys) and checks the finished board: every entry magenta, every white cell showing
its digit, the guess line counting the misses, and F9 ending the game with status 0.

In the terminal, the game by keys runs beside the same game in a terminal of 24 rows, which must show
the same cells but for the blank row 2 at every step, and beside the same game under TERM=vt220,
which must show the same screens in attributes and no colour; the game by clicks runs in 24 rows.

Usage: whole_game.py [--window | --clicks] path/to/numcross HH:MM:SS.CC [misses]
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from tmux_screen import Failure, Terminal

HERE = os.path.dirname(os.path.realpath(__file__))
GRID = 15
BOARD_TOP, BOARD_LEFT = 4, 26  # screen row and column of grid cell (1, 1)
# The four panel columns: where a slot's cursor stands and the columns its field takes.
PANEL = [(1, 1, 4), (6, 5, 9), (11, 10, 15), (17, 16, 23)]
PANEL_ROWS = [20, 20, 20, 18]  # entries per panel column, from row 4 down


def solution_of(binary, seed_time):
    """The solved grid from the printout: 0 for a black square, else the digit."""
    printout = subprocess.run(
        [binary, "--print", "--seed-time", seed_time, "--printer", "-"], check=True, capture_output=True
    ).stdout.decode("cp437")
    lines = printout.split("\r\n")
    start = lines.index("SOLUTION TO PUZZLE")
    grid = []
    for line in lines[start:]:
        if line.startswith("│"):
            cells = line.split("│")[1:-1]
            grid.append([0 if "█" in cell else int(cell.strip()) for cell in cells])
    if len(grid) != GRID or any(len(r) != GRID for r in grid):
        raise Failure("the printout's solution is not a 15 x 15 grid")
    return grid


def runs_of(grid):
    """Every across and down run of two or more white cells: (value, row, column, across)."""
    runs = []
    for across in (True, False):
        for a in range(GRID):
            b = 0
            while b < GRID:
                cell = (lambda i: grid[a][i]) if across else (lambda i: grid[i][a])
                if cell(b) == 0:
                    b += 1
                    continue
                start = b
                while b < GRID and cell(b) != 0:
                    b += 1
                if b - start >= 2:
                    value = int("".join(str(cell(i)) for i in range(start, b)))
                    row, column = (a + 1, start + 1) if across else (start + 1, a + 1)
                    runs.append((value, row, column, across))
    return runs


def fits(grid, value, row, column, across):
    """Whether the number's digits stand in the solution from grid cell (row, column) on."""
    for i, digit in enumerate(str(value)):
        r, c = (row, column + i) if across else (row + i, column)
        if r > GRID or c > GRID or grid[r - 1][c - 1] != int(digit):
            return False
    return True


def panel_entries(term):
    """The list as the screen shows it: (value, cursor row, cursor column, used) for each entry."""
    cells = term.cells()
    entries = []
    for (cursor_column, first, last), count in zip(PANEL, PANEL_ROWS):
        for row in range(4, 4 + count):
            field = cells[row - 1][first - 1 : last]
            digits = "".join(c for c, _ in field).strip()
            if not digits.isdigit():
                raise Failure(f"no number in the panel at row {row}, columns {first}-{last}: '{digits}'")
            colours = {fg for c, fg in field if c.strip()}
            entries.append((int(digits), row, cursor_column, colours == {5}))
    return entries


# The panel's fields by cursor column: where a click on the entry may fall.
FIELD_OF_CURSOR = {cursor: (first, last) for cursor, first, last in PANEL}


class ClickingPlayer:
    """Plays by clicks on the screen's cells (SGR mouse reports written to the game's own
    pseudo-terminal) and the A and D keys only."""

    def __init__(self, term, clicks, cell_width):
        self.term, self.clicks, self.cell_width = term, clicks, cell_width
        self.row, self.column = 4, 1

    def click(self, row, column):
        """A press and release of the first button on a screen cell, in the middle of its terminal cells."""
        if self.clicks is None:
            return self.term.click(row, column)  # the window's own, through xdotool
        x = (column - 1) * self.cell_width + self.cell_width  # the second of two terminal cells
        y = self.term.terminal_row(row)
        report = f"\x1b[<0;{x};{y}M\x1b[<0;{x};{y}m".encode().hex()
        with open(self.clicks, "w") as fifo:
            fifo.write(f"w {report}\n")

    def to_slot(self, row, column):
        self.row, self.column = row, column  # one click there picks the number

    def place(self, value, row, column, across, expect_match=True):
        guesses_before = self.term.text(21, 28, 39)
        _, last = FIELD_OF_CURSOR[self.column]
        self.click(self.row, last)  # on the last digit of the field: picked at once
        self.term.wait_for(lambda: self.term.text(20, 31, 37).strip() == str(value) and
                           self.term.text(24, 1, 19).strip() == "" and
                           self.term.cursor() == (BOARD_TOP, BOARD_LEFT), f"{value} picked: the placement cursor on the board")
        self.click(BOARD_TOP + row - 1, BOARD_LEFT + column - 1)
        self.term.wait_for(lambda: self.term.cursor() == (BOARD_TOP + row - 1, BOARD_LEFT + column - 1),
                           f"the placement cursor clicked to ({row}, {column})")
        self.term.keys("A" if across else "D")
        if expect_match:
            self.term.wait_for(lambda: self.term.cells()[self.row - 1][self.column - 1][1] == 5 and
                               self.term.text(24, 1, 19).strip() == "", f"{value} placed and MATCH cleared")
        else:
            self.term.wait_for(lambda: self.term.text(21, 28, 39) != guesses_before, f"the miss of {value} counted")


class Player:
    def __init__(self, term):
        self.term = term
        self.row, self.column = 4, 1  # the list cursor starts on the first slot

    def to_slot(self, row, column):
        """Arrow keys from the list cursor to a slot: Left and Right keep the row, Up and Down the column."""
        columns = [c for c, _, _ in PANEL]
        keys = []
        if column != self.column:
            while self.row > 21:  # rows 22 and 23 have only three panel columns
                keys.append("Up")
                self.row -= 1
            steps = (columns.index(column) - columns.index(self.column)) % 4
            keys += ["Right"] * steps
            self.column = column
        keys += ["Down" if row > self.row else "Up"] * abs(row - self.row)
        self.row = row
        self.term.keys(*keys)

    def place(self, value, row, column, across, expect_match=True):
        """Picks the number under the list cursor and places it from grid cell (row, column)."""
        self.term.wait_for(lambda: self.term.text(20, 31, 37).strip() == str(value), f"#= {value} in the readout")
        guesses_before = self.term.text(21, 28, 39)
        self.term.keys("N", *(["Down"] * (row - 1)), *(["Right"] * (column - 1)), "A" if across else "D")
        if expect_match:
            self.term.wait_for(lambda: self.term.cells()[self.row - 1][self.column - 1][1] == 5 and
                               self.term.text(24, 1, 19).strip() == "", f"{value} placed and MATCH cleared")
        else:
            self.term.wait_for(lambda: self.term.text(21, 28, 39) != guesses_before, f"the miss of {value} counted")


def play_whole_game(binary, seed_time, misses, window=False, clicks=False):
    solution = solution_of(binary, seed_time)
    runs = runs_of(solution)
    if len(runs) != 78:
        raise Failure(f"the solution has {len(runs)} runs, not 78")
    help_text = subprocess.run([binary, "--help"], capture_output=True, text=True).stdout
    args = ["--seed-time", seed_time] + (["--mute"] if "--mute" in help_text else [])
    if window:
        from window_screen import WindowScreen
        term = WindowScreen(binary, args)
    elif clicks:  # the terminal's
        # The game on a pseudo-terminal of its own, fed the clicks through a FIFO, shown in the pane.
        feeder = tempfile.mkdtemp(prefix="numcross-clicks-")
        fifo = os.path.join(feeder, "clicks")
        os.mkfifo(fifo)
        wrapper = os.path.join(feeder, "fed")
        with open(wrapper, "w") as f:
            f.write(f"#!/bin/sh\nexec python3 '{os.path.join(HERE, 'pty_feed.py')}' '{fifo}' '{binary}' \"$@\"\n")
        os.chmod(wrapper, 0o755)
        term = Terminal(wrapper, args, rows=24)  # the screen less its blank row 2, clicked through it
    else:
        # And the same game at 24 rows, and on a terminal without colours, cell by cell alike.
        term = Terminal(binary, args, mirror=True, monochrome="vt220")
    try:
        term.wait_for(lambda: "NUMBER LIST" in term.text(3, 1, 40), "the number list")
        entries = panel_entries(term)
        values = sorted(v for v, *_ in entries)
        if values != sorted(r[0] for r in runs):
            raise Failure("the list on the screen is not the numbers of the solution")
        # The starter's run is the one whose digits are on the board from the start.
        free = list(runs)
        for value, row, column, used in entries:
            if used:
                board = term.cells()
                for r in free:
                    if r[0] == value and not r[3] and all(
                        board[BOARD_TOP + r[1] - 2 + i][BOARD_LEFT + r[2] - 2][0] == str(solution[r[1] - 1 + i][r[2] - 1])
                        for i in range(len(str(value)))):
                        free.remove(r)
                        break
                else:
                    raise Failure(f"the used entry {value} is not the starter shown on the board")
        player = ClickingPlayer(term, None if window else fifo, 2) if clicks else Player(term)
        todo = [e for e in entries if not e[3]]
        for n, (value, row, column, _) in enumerate(todo):
            player.to_slot(row, column)
            run = next(r for r in free if r[0] == value)
            free.remove(run)
            if n < misses:
                across = n % 2 == 0  # misses across and down by turns
                row_, column_ = next((r, c) for r in range(1, GRID + 1) for c in range(1, GRID + 1)
                                     if not fits(solution, value, r, c, across))
                player.place(value, row_, column_, across, expect_match=False)
            player.place(value, run[1], run[2], run[3])

        board = term.cells()
        for value, row, column, used in panel_entries(term):
            if not used:
                raise Failure(f"{value} is not magenta at the end")
        for r in range(GRID):
            for c in range(GRID):
                shown = board[BOARD_TOP + r - 1][BOARD_LEFT + c - 1][0]
                if solution[r][c] and shown != str(solution[r][c]):
                    raise Failure(f"grid cell ({r + 1}, {c + 1}) shows '{shown}', not {solution[r][c]}")
        guesses = term.text(21, 28, 39).split()
        if guesses != ["GUESSES=", str(misses)]:
            raise Failure(f"the guess line reads {guesses}, expected GUESSES= {misses}")
        if window:  # solved, and said so in the title
            title, deadline = term.title(), time.time() + 10
            while not title.endswith(" — solved: all 77 placed") and time.time() < deadline:
                time.sleep(0.1)
                title = term.title()
            if not title.endswith(f"{seed_time} — solved: all 77 placed"):
                raise Failure(f"the solved window's title reads {title!r}")
        if clicks:
            player.click(24, 25)  # on "F9-QUIT"
        else:
            term.keys("F9")
        status = term.status()
        if status != 0:
            raise Failure(f"F9 ended the game with status {status}")
        if not window:
            # The restored terminal says that the puzzle is solved, and how.
            said = re.compile(rf"numcross: Solved: the puzzle of {re.escape(seed_time)}, all 77 numbers placed "
                              rf"with {misses} guess(es)?, in [0-9]+ min$", re.M)
            if not said.search(term.tmux("capture-pane", "-t", "game", "-p", "-J")):
                raise Failure("no line after the game says that the puzzle is solved")
    finally:
        term.close()


def main():
    arguments = sys.argv[1:]
    window = "--window" in arguments[:2]
    clicks = "--clicks" in arguments[:2]
    arguments = [a for a in arguments if a not in ("--window", "--clicks")]
    if window:
        if not all(shutil.which(tool) for tool in ("Xvfb", "xdotool")):
            print("SKIP: the window's whole game needs Xvfb and xdotool")
            return 77
    binary, seed_time = os.path.realpath(arguments[0]), arguments[1]
    misses = int(arguments[2]) if len(arguments) > 2 else 2
    try:
        play_whole_game(binary, seed_time, misses, window, clicks)
    except Failure as failure:
        print(f"FAIL ({seed_time}): {failure}")
        return 1
    print(f"the whole game of {seed_time} played: 78 numbers, {misses} misses, exit 0")
    return 0


if __name__ == "__main__":
    sys.exit(main())
