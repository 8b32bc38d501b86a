#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""The start screen under terminals of every kind, and in a locale without UTF-8.

For each TERM (inside tmux) the table says what `capture-pane -e` must show at a board cell, a
black square, the title and a used entry: 16-colour terminals show the bright colours as such,
8-colour ones as bold, and a terminal whose COLORTERM says it has 24-bit colour the palette's own.
Terminals without colours (vt100, xterm-mono), and any terminal where NO_COLOR is set to something,
draw the colours with attributes and send no colour; a terminal that has neither colours nor reverse
video (vt52) is refused with status 2 and a message.

Usage: terminals.py path/to/numcross
"""

import os
import sys

from tmux_screen import Failure, Terminal

# Where to look on the screen of 12:34:56.78 (40-column rows and columns).
BOARD_CELL = (4, 26)  # grid cell (1, 1): open, cyan
BLACK_SQUARE = (4, 30)  # grid cell (1, 5)
TITLE = (1, 9)  # the N of the title
USED_ENTRY = (11, 7)  # 5435, the starter's entry, second panel column

CYAN, BROWN, WHITE, MAGENTA, BRIGHT_WHITE = 6, 3, 7, 5, 15
# The palette's own colours, as tmux reports a direct colour.
RGB_CYAN, RGB_BROWN, RGB_BRIGHT_WHITE, RGB_MAGENTA = "0;170;170", "170;85;0", "255;255;255", "170;0;170"

# Without COLORTERM the terminal's own 16 colours: (board cell, black square, title, title bold, used entry).
SIXTEEN = (CYAN, BROWN, BRIGHT_WHITE, False, MAGENTA)
EIGHT = (CYAN, BROWN, WHITE, True, MAGENTA)
TERMINALS = {
    "tmux-256color": SIXTEEN,
    "screen-256color": SIXTEEN,
    "xterm-256color": SIXTEEN,
    "screen": EIGHT,
    "xterm": EIGHT,
    "linux": EIGHT,
}
# A terminal that says in COLORTERM that it shows 24-bit colours, under a 256-colour TERM. tmux
# keeps such colours in its own grid as they were sent, whatever its outer terminal could show, so
# capture-pane reads them back without any terminal-features setting.
DIRECT = {"truecolor": "tmux-256color", "24bit": "xterm-256color"}
DIRECT_COLOURS = (RGB_CYAN, RGB_BROWN, RGB_BRIGHT_WHITE, False, RGB_MAGENTA)


def check_start_screen(binary, term, expected=None, env=None):
    board, black, title_fg, title_bold, used = expected or TERMINALS[term]
    settings = {"COLORTERM": "", **(env or {})}  # the table holds for this COLORTERM, not the caller's
    what = f"TERM={term}" + (f" COLORTERM={settings['COLORTERM']}" if settings["COLORTERM"] else "")
    screen = Terminal(binary, ["--seed-time", "12:34:56.78", "--printer", "/dev/null"], term=term, env=settings)
    try:
        screen.wait_for(lambda: "NUMBER LIST" in screen.text(3, 1, 40), f"the number list under {what}")
        cells = screen.cells()
        at = lambda place: cells[place[0] - 1][place[1] - 1]
        checks = [
            ("board cell background", at(BOARD_CELL).bg, board),
            ("black square background", at(BLACK_SQUARE).bg, black),
            ("title foreground", at(TITLE).fg, title_fg),
            ("title bold", at(TITLE).bold, title_bold),
            ("used entry foreground", at(USED_ENTRY).fg, used),
        ]
        wrong = [f"{name} is {got}, expected {want}" for name, got, want in checks if got != want]
        if wrong:
            raise Failure(f"under {what}: " + "; ".join(wrong))
        text = "\n".join(screen.text(row, 1, 40) for row in range(1, 26))
        screen.keys("F9")
        if screen.status() != 0:
            raise Failure(f"F9 did not end the game with status 0 under {what}")
        return text
    finally:
        screen.close()


def check_no_colours(binary):
    screen = Terminal(binary, ["--seed-time", "12:34:56.78"], term="vt52")
    try:
        status = screen.status()
        shown = screen.capture()
        if status != 2 or "neither colours nor reverse video" not in shown:
            raise Failure(f"under TERM=vt52: status {status}, screen:\n{shown}")
    finally:
        screen.close()


# Without colours: (reverse, bold, underline) of each place, and no colour anywhere.
MONOCHROME = [("board cell", BOARD_CELL, (True, False, False)), ("black square", BLACK_SQUARE, (False, True, False)),
              ("title", TITLE, (False, True, False)), ("used entry", USED_ENTRY, (False, False, True))]


def check_monochrome(binary, term, env=None):
    what = f"TERM={term}" + "".join(f" {k}={v}" for k, v in (env or {}).items())
    screen = Terminal(binary, ["--seed-time", "12:34:56.78", "--printer", "/dev/null"], term=term, env=env)
    try:
        screen.wait_for(lambda: "NUMBER LIST" in screen.text(3, 1, 40), f"the number list under {what}")
        cells = screen.cells()
        at = lambda place: cells[place[0] - 1][place[1] - 1]
        wrong = [f"{name} is {(at(place).reverse, at(place).bold, at(place).underline)}, expected {look}"
                 for name, place, look in MONOCHROME if (at(place).reverse, at(place).bold, at(place).underline) != look]
        coloured = sum(1 for row in cells for cell in row if cell.fg is not None or cell.bg is not None)
        if coloured:
            wrong.append(f"{coloured} cells in colour")
        if wrong:
            raise Failure(f"under {what}: " + "; ".join(wrong))
        screen.keys("F9")
        if screen.status() != 0:
            raise Failure(f"F9 did not end the game with status 0 under {what}")
    finally:
        screen.close()


def main():
    binary = os.path.realpath(sys.argv[1])
    failures = []
    screens = {}
    for term in TERMINALS:
        try:
            screens[term] = check_start_screen(binary, term)
        except Failure as failure:
            failures.append(str(failure))
    for colorterm, term in DIRECT.items():
        try:
            shown = check_start_screen(binary, term, DIRECT_COLOURS, env={"COLORTERM": colorterm})
            if "tmux-256color" in screens and shown != screens["tmux-256color"]:
                failures.append(f"COLORTERM={colorterm} shows another screen:\n" + shown)
        except Failure as failure:
            failures.append(str(failure))
    for term, env in [("vt100", None), ("xterm-mono", None), ("tmux-256color", {"NO_COLOR": "1"})]:
        try:
            check_monochrome(binary, term, env)
        except Failure as failure:
            failures.append(str(failure))
    try:
        check_start_screen(binary, "tmux-256color", env={"NO_COLOR": ""})  # set to nothing: colours
        check_no_colours(binary)
        plain = check_start_screen(binary, "tmux-256color", env={"LANG": "C", "LC_ALL": "C"})
        if "tmux-256color" in screens and plain != screens["tmux-256color"]:
            failures.append("LANG=C shows another screen than a UTF-8 locale:\n" + plain)
    except Failure as failure:
        failures.append(str(failure))
    for failure in failures:
        print("FAIL:", failure)
    if not failures:
        print(f"the start screen is right under {len(TERMINALS)} terminals, in direct colour, in LANG=C, "
              "in attributes without colours, and vt52 is refused")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
