// SPDX-License-Identifier: MIT
// The text screen as a terminal shows it: where it stands, each terminal cell's glyph and colours,
// and the notice for a terminal too small to hold it. No terminal is needed to build one.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/screen.h"

namespace numcross {

// Where the text screen stands in a terminal of some size, in 0-based terminal rows and columns.
struct TerminalLayout {
    int top = 0;
    int left = 0;
    int cellWidth = 1;      // terminal cells per screen cell
    bool tooSmall = false;  // nothing of the screen is drawn, only a notice
    int row(int screenRow) const { return top + screenRow - 1; }
    int column(int screenColumn) const { return left + (screenColumn - 1) * cellWidth; }
    bool operator==(const TerminalLayout&) const = default;
};

TerminalLayout layoutFor(int terminalColumns, int terminalRows, int screenWidth);

// One terminal cell: a glyph in the PC's colours (foreground 0-15, background 0-7).
struct FrameCell {
    char32_t glyph = U' ';
    std::uint8_t foreground = 7;
    std::uint8_t background = 0;
    bool blink = false;
    // Even a blank keeps its foreground: some terminals draw the cursor in it, as the PC does.
    bool operator==(const FrameCell&) const = default;
};

struct FramePosition {
    int row = 0;
    int column = 0;
    bool operator==(const FramePosition&) const = default;
};

// All of the terminal's cells, row by row, and where its cursor shows (none: hidden).
struct TextFrame {
    int rows = 0;
    int columns = 0;
    std::vector<FrameCell> cells;
    std::optional<FramePosition> cursor;

    TextFrame() = default;
    TextFrame(int rows, int columns) : rows(rows), columns(columns), cells(static_cast<std::size_t>(rows * columns)) {}
    const FrameCell& at(int row, int column) const { return cells[static_cast<std::size_t>(row * columns + column)]; }
    FrameCell& at(int row, int column) { return cells[static_cast<std::size_t>(row * columns + column)]; }
    bool operator==(const TextFrame&) const = default;
};

// The screen (none: nothing shown yet) in a terminal of that size, on black; the notice instead when
// the terminal is too small for it.
TextFrame frameFor(const Screen* screen, int terminalColumns, int terminalRows);

}  // namespace numcross
