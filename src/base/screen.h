// SPDX-License-Identifier: MIT
// The text screen as a plain cell buffer: what every display draws from.
#pragma once

#include <array>
#include <string>

namespace numcross {

// One character cell: a code page 437 character and its colours as the game numbers them
// (foreground 0-31, 16-31 blinking; background 0-15, only b mod 8 shown).
struct Cell {
    unsigned char character = ' ';
    unsigned char foreground = 7;
    unsigned char background = 0;
    bool operator==(const Cell&) const = default;
};

struct Screen {
    static constexpr int rows = 25;
    static constexpr int maxColumns = 80;

    int width = 80;
    std::array<std::array<Cell, maxColumns + 1>, rows + 1> cells{};  // 1-based; row 0, column 0 unused

    // The cursor may stand one column past the last: a character printed in the last column
    // leaves it there until the next character moves it on.
    int cursorRow = 1;
    int cursorColumn = 1;
    bool cursorVisible = false;
    bool keyLabelLine = false;

    int foreground = 7;
    int background = 0;
    int border = 0;

    const Cell& at(int row, int column) const { return cells[row][column]; }
    Cell& at(int row, int column) { return cells[row][column]; }

    // The characters of one row from a column on (code page 437 bytes), for tests and tools.
    std::string text(int row, int column = 1, int length = -1) const;
};

// The colour a foreground or background number shows as on the 16-colour palette.
inline int shownForeground(int foreground) { return foreground & 15; }
inline bool blinks(int foreground) { return foreground >= 16; }
inline int shownBackground(int background) { return background & 7; }

}  // namespace numcross
