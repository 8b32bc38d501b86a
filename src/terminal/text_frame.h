// SPDX-License-Identifier: MIT
// The text screen as a terminal shows it: where it stands, each terminal cell's glyph and colours,
// and the notice for a terminal too small to hold it. No terminal is needed to build one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/screen.h"

namespace numcross {

// Where the text screen stands in a terminal of some size, in 0-based terminal rows and columns.
// A terminal of 24 rows shows every row but the second, which the game leaves blank: the title
// stands on the terminal's first row and the screen's row 3 on its second.
struct TerminalLayout {
    static constexpr int fewestRows = Screen::rows - 1;
    static constexpr int leftOutRow = 2;  // the row a terminal of the fewest rows does without

    int top = 0;
    int left = 0;
    int cellWidth = 1;      // terminal cells per screen cell
    bool tooSmall = false;  // nothing of the screen is drawn, only a notice
    bool rowLeftOut = false;

    int shownRows() const { return rowLeftOut ? fewestRows : Screen::rows; }
    // The terminal row of a screen row; the left-out row has none.
    std::optional<int> row(int screenRow) const {
        if (!rowLeftOut || screenRow < leftOutRow) return top + screenRow - 1;
        if (screenRow == leftOutRow) return std::nullopt;
        return top + screenRow - 2;
    }
    // The screen row shown on a terminal row (none: the row holds none).
    std::optional<int> screenRow(int terminalRow) const {
        int shown = terminalRow - top + 1;
        if (shown < 1 || shown > shownRows()) return std::nullopt;
        return rowLeftOut && shown >= leftOutRow ? shown + 1 : shown;
    }
    int column(int screenColumn) const { return left + (screenColumn - 1) * cellWidth; }
    bool operator==(const TerminalLayout&) const = default;
};

TerminalLayout layoutFor(int terminalColumns, int terminalRows, int screenWidth);

// One terminal cell: a glyph in the PC's colours (foreground 0-15, background 0-7; the frame writer
// has a background of its own for a cell it does not know). Four bytes, so that a frame's cells are
// few pages of memory and a cell compares as one number.
struct FrameCell {
    char32_t glyph : 21 = U' ';  // every Unicode character
    std::uint32_t foreground : 4 = 7;
    std::uint32_t background : 4 = 0;
    bool blink : 1 = false;
    std::uint32_t spare : 2 = 0;  // always 0: a cell has no bits of padding
    // Even a blank keeps its foreground: some terminals draw the cursor in it, as the PC does.
    bool operator==(const FrameCell& other) const { return bits() == other.bits(); }
    std::uint32_t bits() const { return std::bit_cast<std::uint32_t>(*this); }
};
static_assert(sizeof(FrameCell) == 4);

struct FramePosition {
    int row = 0;
    int column = 0;
    bool operator==(const FramePosition&) const = default;
};

// What a terminal shows: blanks on black, but for a rectangle of cells held one by one, which is
// never larger than the 80 x 25 cells of the widest screen, whatever size the terminal claims. The
// blanks are the terminal's own clear; only the rectangle is ever written cell by cell. Held cells
// are addressed from the rectangle's corner; the cursor (none: hidden) in terminal cells.
struct TextFrame {
    static constexpr int maxRows = Screen::rows;
    static constexpr int maxColumns = Screen::maxColumns;

    int terminalRows = 0;
    int terminalColumns = 0;
    int top = 0;  // the held rectangle's corner in the terminal
    int left = 0;
    int rows = 0;  // and its size
    int columns = 0;
    std::vector<FrameCell> cells;
    std::optional<FramePosition> cursor;

    TextFrame() = default;
    // A terminal of that size, its cells all held (at most maxRows x maxColumns).
    TextFrame(int rows, int columns) : TextFrame(rows, columns, 0, 0, rows, columns) {}
    // A terminal of any size, holding the rectangle at (top, left) of rows x columns, cut to the
    // largest that is held and to the terminal.
    TextFrame(int terminalRows, int terminalColumns, int top, int left, int rows, int columns);

    // As the constructor makes it, its cells blank, or left as they are for the caller to fill;
    // the cells' room is kept.
    void reshape(int terminalRows, int terminalColumns, int top, int left, int rows, int columns,
                 bool blank = true);
    // The other's size and place, every cell the given one, no cursor.
    void reshapeLike(const TextFrame& other, const FrameCell& cell);

    bool sameGeometry(const TextFrame& other) const {
        return terminalRows == other.terminalRows && terminalColumns == other.terminalColumns && top == other.top &&
               left == other.left && rows == other.rows && columns == other.columns;
    }
    const FrameCell& at(int row, int column) const { return cells[index(row, column)]; }
    FrameCell& at(int row, int column) { return cells[index(row, column)]; }
    bool operator==(const TextFrame&) const = default;

private:
    std::size_t index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) + static_cast<std::size_t>(column);
    }
};

// The screen (none: nothing shown yet) in a terminal of that size, on black; the notice instead when
// the terminal is too small for it.
TextFrame frameFor(const Screen* screen, int terminalColumns, int terminalRows);
// The same into a frame of one's own, whose cells' room is used again.
void frameFor(const Screen* screen, int terminalColumns, int terminalRows, TextFrame& frame);

// The notice's words for a terminal too small for a screen of that width.
std::u32string tooSmallNotice(int terminalColumns, int terminalRows, int screenWidth);

}  // namespace numcross
