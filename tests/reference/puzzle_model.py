#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""A second, independent account of how a time of day becomes a puzzle.

It follows the game's own rules in plain integer and rational arithmetic, with nothing shared
with the C++ code: time of day -> single-precision seconds -> seed -> 225 digit draws column by
column -> black squares -> starter column (the 226th draw) and its run -> the 39 across and
39 down numbers -> sorted, plus the column that F1's second reveal draws (the 227th draw).

Regenerate the fixture that tests/puzzle_test.cpp reads with

    python3 tests/reference/puzzle_model.py > tests/fixtures/puzzles.txt

The script first checks itself against the puzzle of 12:34:56.78 as worked out separately and
stops if it disagrees. `--find` searches the day (for a few minutes) for times with unusual
properties, to pick fixture times.
"""

import struct
import sys
from fractions import Fraction

GRID = 15

# (column, row), in the order the game reads them.
BLACK_SQUARES = [
    (5, 1), (6, 1), (11, 1), (5, 2), (5, 3), (11, 2), (11, 3), (1, 5), (2, 5), (3, 5), (9, 4), (8, 5),
    (7, 6), (13, 6), (14, 6), (15, 6), (8, 4), (15, 12), (12, 15),
    (6, 7), (12, 7), (5, 8), (11, 8), (4, 9), (10, 9), (4, 8), (10, 8), (6, 15),
    (1, 10), (2, 10), (3, 10), (9, 10), (8, 11), (13, 11), (14, 11), (15, 11),
    (7, 12), (5, 13), (11, 13), (5, 14), (11, 14), (5, 15), (10, 15), (11, 15),
]

# Column -> (first row, last row) of the down run revealed when that column is drawn.
STARTER_RUNS = {
    1: (11, 15), 2: (6, 9), 3: (1, 4), 4: (10, 15), 5: (4, 7), 6: (2, 6), 7: (13, 15), 8: (1, 3),
    9: (1, 3), 10: (10, 14), 11: (4, 7), 12: (1, 6), 13: (7, 10), 14: (12, 15), 15: (13, 15),
}

# Times of the fixture: the worked example, both ends of the day, and times picked with --find:
# the starter in the first and in the last column, a starter value that occurs twice in the list,
# a digit that a single-precision evaluation of 9R + 1 would get wrong.
FIXTURE_TIMES = [
    (12, 34, 56, 78),
    (0, 0, 0, 0),
    (23, 59, 59, 99),
    (0, 52, 40, 18),
    (4, 26, 36, 38),
    (13, 16, 33, 66),
    (2, 10, 34, 49),
    (17, 45, 12, 34),
]


def to_single(q):
    """The single-precision value nearest to the rational q (ties to even), as a Fraction."""
    if q == 0:
        return Fraction(0)
    assert q > 0
    e = q.numerator.bit_length() - q.denominator.bit_length()
    if q < Fraction(2) ** e:
        e -= 1
    # 2^23 <= q * 2^(23 - e) < 2^24: the 24-bit significand, rounded half to even by round().
    significand = round(q * Fraction(2) ** (23 - e))
    return significand * Fraction(2) ** (e - 23)


def seconds_of_day(h, m, s, c):
    hundredths = ((h * 60 + m) * 60 + s) * 100 + c
    return to_single(Fraction(hundredths, 100))


def seed_state(seconds, state=0x050000):
    bits = struct.unpack(">Q", struct.pack(">d", float(seconds)))[0]  # float() is exact here
    word_low = (bits >> 32) & 0xFFFF
    word_high = (bits >> 48) & 0xFFFF
    return ((word_low ^ word_high) << 8) | (state & 0xFF)


class Generator:
    def __init__(self, state):
        self.state = state
        self.draws = 0

    def next(self):
        self.state = (self.state * 0xFD43FD + 0xC39EC3) % (1 << 24)
        self.draws += 1
        return self.state


def whole_part(n, x):
    """floor(n * x / 2^24), exactly."""
    return (n * x) >> 24


def round_to_single(v):
    """The whole number v (a value in units of 2^-24) rounded to 24 significant bits, ties to even."""
    shift = max(v.bit_length() - 24, 0)
    if shift == 0:
        return v
    q, rest = divmod(v, 1 << shift)
    half = 1 << (shift - 1)
    if rest > half or (rest == half and q & 1):
        q += 1
    return q << shift


def single_precision_digit(x):
    """floor(9R + 1) evaluated step by step in single precision, the way the game must not."""
    product = round_to_single(9 * x)  # 9R in units of 2^-24
    total = round_to_single(product + (1 << 24))
    return total >> 24


def runs(lines):
    """Values of the maximal runs of white cells of each line, in order, first cell most significant."""
    values = []
    for line in lines:
        value, length = 0, 0
        for digit in line + [0]:  # the end of a line closes a run like a black square
            if digit:
                value, length = value * 10 + digit, length + 1
            elif length:
                values.append(value)
                value, length = 0, 0
    return values


def build(h, m, s, c):
    seconds = seconds_of_day(h, m, s, c)
    gen = Generator(seed_state(seconds))
    seed = gen.state
    grid = [[0] * (GRID + 1) for _ in range(GRID + 1)]  # grid[row][column], 1-based
    float_digit_differs = False
    for column in range(1, GRID + 1):
        for row in range(1, GRID + 1):
            x = gen.next()
            grid[row][column] = 1 + whole_part(9, x)
            float_digit_differs |= single_precision_digit(x) != grid[row][column]
    for column, row in BLACK_SQUARES:
        grid[row][column] = 0

    starter_column = min(1 + whole_part(15, gen.next()), 15)
    first, last = STARTER_RUNS[starter_column]
    starter_value = 0
    for row in range(first, last + 1):
        starter_value = starter_value * 10 + grid[row][starter_column]

    second_column = min(1 + whole_part(15, gen.next()), 15)

    rows = [[grid[r][col] for col in range(1, GRID + 1)] for r in range(1, GRID + 1)]
    columns = [[grid[r][col] for r in range(1, GRID + 1)] for col in range(1, GRID + 1)]
    across, down = runs(rows), runs(columns)
    numbers = sorted(across + down)
    starter_index = max(i for i, v in enumerate(numbers, 1) if v == starter_value)

    return {
        "time": (h, m, s, c),
        "seconds": seconds,
        "seed": seed,
        "grid": grid,
        "starter": (starter_column, first, last, starter_value, starter_index),
        "second_column": second_column,
        "across": across,
        "down": down,
        "numbers": numbers,
        "duplicate_starter": numbers.count(starter_value) > 1,
        "float_digit_differs": float_digit_differs,
    }


def time_text(t):
    return "%02d:%02d:%02d.%02d" % t


def block(p):
    column, first, last, value, index = p["starter"]
    out = ["time %s" % time_text(p["time"])]
    out.append("seconds %s seed %06X" % (repr(float(p["seconds"])), p["seed"]))
    out.append("grid")
    for row in range(1, GRID + 1):
        out.append(" ".join(str(p["grid"][row][col]) if p["grid"][row][col] else "#" for col in range(1, GRID + 1)))
    out.append("starter column %d rows %d %d value %d index %d" % (column, first, last, value, index))
    out.append("second-reveal column %d" % p["second_column"])
    out.append("numbers")
    numbers = p["numbers"]
    for i in range(0, len(numbers), 13):
        out.append(" ".join(str(v) for v in numbers[i:i + 13]))
    out.append("end")
    return "\n".join(out)


# Worked out separately for 12:34:56.78.
EXAMPLE_GRID = """\
4 7 7 7 # # 3 1 9 8 # 1 9 6 6
3 3 4 9 # 4 8 3 8 7 # 4 9 8 7
9 5 5 7 # 5 3 6 3 5 # 3 7 6 5
5 3 1 4 9 6 8 # # 4 8 9 9 5 2
# # # 6 5 8 9 # 3 6 1 1 2 6 8
4 1 2 1 3 9 # 8 7 9 8 2 # # #
7 6 5 3 5 # 8 8 8 1 7 # 5 6 1
6 8 1 # # 8 9 6 4 # # 9 4 3 4
4 1 4 # 5 1 9 1 9 # 5 4 3 1 1
# # # 6 8 7 9 4 # 7 5 4 5 7 5
7 4 6 5 2 9 1 # 4 7 2 9 # # #
1 3 7 3 3 1 # 1 3 3 1 6 1 1 #
8 2 6 4 # 8 4 2 3 4 # 3 8 4 5
1 6 8 5 # 7 7 5 5 8 # 1 3 7 7
6 3 1 3 # # 8 7 1 # # # 9 3 5"""
EXAMPLE_NUMBERS = [int(v) for v in """
136 414 478 561 575 681 871 935 983 1257 1377 1415 1473
1681 1685 1839 1966 2514 3198 3349 3765 3845 4395 4729 4764 4777
4987 5435 5521 5823 6313 6317 6589 7353 7451 8187 8264 8964 9434
9535 9557 37849 38389 43263 43351 45689 48387 51919 53635 54311 67528 67681
68656 68794 71816 76535 77348 77558 84234 87982 88614 88817 89991 99792 137331
143912 412139 489952 653453 754575 1331611 3611268 5314968 7465291 7974613 8179187 8754691 9449631
""".split()]


def self_check():
    p = build(12, 34, 56, 78)
    assert p["seconds"] == Fraction(4529678125, 100000), p["seconds"]
    assert p["seed"] == 0x5EFF00, hex(p["seed"])
    gen = Generator(0x5EFF00)
    firsts = [round(gen.next() / 2**24, 8) for _ in range(3)]
    assert firsts == [0.38528079, 0.29109919, 0.9158681], firsts
    grid_text = "\n".join(block(p).split("\n")[3:18])
    assert grid_text == EXAMPLE_GRID, grid_text
    assert p["starter"] == (13, 7, 10, 5435, 28), p["starter"]
    assert p["second_column"] == 7, p["second_column"]
    assert p["numbers"] == EXAMPLE_NUMBERS
    for name, lines, lengths in (("across", p["across"], {3: 5, 4: 16, 5: 10, 6: 4, 7: 4}),
                                 ("down", p["down"], {3: 4, 4: 16, 5: 13, 6: 2, 7: 4})):
        counted = {}
        for v in lines:
            counted[len(str(v))] = counted.get(len(str(v)), 0) + 1
        assert counted == lengths, (name, counted)


def find():
    """Times that make good fixtures; a walk over the day with a stride that visits all hundredths."""
    wanted = {"column 1": None, "column 15": None, "duplicate starter": None, "single-precision digit": None}
    step = 7919 * 101
    n = 0
    for _ in range(200000):
        n = (n + step) % 8640000
        t = (n // 360000, n // 6000 % 60, n // 100 % 60, n % 100)
        p = build(*t)
        for key, hit in (("column 1", p["starter"][0] == 1), ("column 15", p["starter"][0] == 15),
                         ("duplicate starter", p["duplicate_starter"]),
                         ("single-precision digit", p["float_digit_differs"])):
            if hit and wanted[key] is None:
                wanted[key] = time_text(t)
        if all(wanted.values()):
            break
    for key, t in wanted.items():
        print("%-24s %s" % (key, t))


def main():
    self_check()
    if sys.argv[1:] == ["--find"]:
        find()
        return
    blocks = []
    for t in FIXTURE_TIMES:
        p = build(*t)
        notes = [text for key, text in (("duplicate_starter", "its value occurs twice"),
                                        ("float_digit_differs", "a digit that 9R + 1 in single precision gets wrong"))
                 if p[key]]
        head = "; %s: starter in column %d" % (time_text(t), p["starter"][0]) + "".join(", " + n for n in notes)
        blocks.append(head + "\n" + block(p))
    print("; Puzzles by time of day, from tests/reference/puzzle_model.py; regenerate with")
    print(";     python3 tests/reference/puzzle_model.py > tests/fixtures/puzzles.txt")
    print("; Grid rows 1-15 left to right, # a black square. The starter's index is its entry in the")
    print("; sorted list (the highest one with its value); second-reveal is the column F1 draws.")
    print()
    print("\n\n".join(blocks))


if __name__ == "__main__":
    main()
