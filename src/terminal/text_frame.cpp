// SPDX-License-Identifier: MIT
#include "terminal/text_frame.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "base/cp437.h"

namespace numcross {

// Works out whether the screen fits, whether a row has to go, how wide its cells are, and then
// centres what is left. A screen 40 wide in a terminal of 100 columns and 24 rows gets cells of 2,
// left (100 - 80) / 2 = 10, top 0 and no second row. In the refused case only tooSmall carries
// meaning.
TerminalLayout layoutFor(int terminalColumns, int terminalRows, int screenWidth) {
    if (terminalRows < TerminalLayout::fewestRows || terminalColumns < screenWidth) return {0, 0, 1, true, false};
    bool rowLeftOut = terminalRows < Screen::rows;
    int shownRows = rowLeftOut ? TerminalLayout::fewestRows : Screen::rows;
    // Doubling must fit the terminal and also maxColumns, since a frame holds no wider rectangle
    // and would cut the right half off. So a screen 80 wide stays single in a terminal of 200
    // columns, with left 60.
    int cellWidth = 2 * screenWidth <= Screen::maxColumns && terminalColumns >= 2 * screenWidth ? 2 : 1;
    return {(terminalRows - shownRows) / 2, (terminalColumns - screenWidth * cellWidth) / 2, cellWidth, false,
            rowLeftOut};
}

TextFrame::TextFrame(int terminalRows, int terminalColumns, int top, int left, int rows, int columns) {
    reshape(terminalRows, terminalColumns, top, left, rows, columns);
}

void TextFrame::reshape(int terminalRows, int terminalColumns, int top, int left, int rows, int columns, bool blank) {
    this->terminalRows = std::max(terminalRows, 0);
    this->terminalColumns = std::max(terminalColumns, 0);
    // The order matters: each clamp uses the members set before it, which also keeps its upper
    // bound from falling below 0. In a terminal of 10 rows, a rectangle of 25 rows at top 4 is cut
    // to 6.
    this->top = std::clamp(top, 0, this->terminalRows);
    this->left = std::clamp(left, 0, this->terminalColumns);
    this->rows = std::clamp(rows, 0, std::min(maxRows, this->terminalRows - this->top));
    this->columns = std::clamp(columns, 0, std::min(maxColumns, this->terminalColumns - this->left));
    std::size_t count = static_cast<std::size_t>(this->rows) * static_cast<std::size_t>(this->columns);
    if (blank) {
        cells.assign(count, FrameCell{});
    } else {
        // Old cells keep their index, not their place: after a change of width they belong to
        // other rows and columns. A caller that passes blank as false must therefore write every
        // cell.
        cells.resize(count);
    }
    cursor.reset();
}

void TextFrame::reshapeLike(const TextFrame& other, const FrameCell& cell) {
    terminalRows = other.terminalRows;
    terminalColumns = other.terminalColumns;
    top = other.top;
    left = other.left;
    rows = other.rows;
    columns = other.columns;
    cells.assign(other.cells.size(), cell);
    cursor.reset();
}

namespace {

// wrapped breaks only at plain spaces, so these may become plain spaces only after the lines are
// cut.
constexpr char32_t noBreak = U'\u00A0';

std::u32string number(int n) {
    std::string digits = std::to_string(n);
    return {digits.begin(), digits.end()};
}

std::u32string count(int n, std::u32string_view thing) {
    return number(n) + U" more " + std::u32string(thing) + (n == 1 ? U"" : U"s");
}

// A size, in words that a line never breaks.
std::u32string size(int columns, int rows) { return number(columns) + U"\u00A0×\u00A0" + number(rows); }

// The notice, its sizes held together by no-break spaces.
std::u32string noticeWords(int terminalColumns, int terminalRows, int screenWidth) {
    // Holds just the dimensions that fall short: 70 x 20 for a screen 80 wide gives "10 more
    // columns and 4 more rows". At least one must be short, or the sentence has a gap.
    std::u32string missing;
    if (terminalColumns < screenWidth) missing = count(screenWidth - terminalColumns, U"column");
    if (terminalRows < TerminalLayout::fewestRows) {
        missing += (missing.empty() ? U"" : U" and ") + count(TerminalLayout::fewestRows - terminalRows, U"row");
    }
    std::u32string notice = U"numcross needs " + missing + U": make the terminal " +
                            size(Screen::maxColumns, TerminalLayout::fewestRows) + U" or larger";
    if (screenWidth < Screen::maxColumns) {
        notice += U" (" + size(screenWidth, TerminalLayout::fewestRows) + U" at the least)";
    }
    return notice;
}

// The words cut into lines of at most that width, none of them cut inside a word that fits.
std::vector<std::u32string> wrapped(const std::u32string& text, int width) {
    std::vector<std::u32string> lines;
    std::u32string line, word;
    auto endWord = [&] {
        if (word.empty()) return;
        // The 1 is the joining space: at width 10, "numcross" and "needs" would take 8 + 1 + 5 =
        // 14, so "numcross" becomes a line of its own.
        if (!line.empty() && static_cast<int>(line.size() + 1 + word.size()) > width) {
            lines.push_back(line);
            line.clear();
        }
        if (!line.empty()) line += U' ';
        line += word;
        word.clear();
        // Reached only by a word wider than the line, which then stands alone in it. At width 3
        // "numcross" gives "num" and "cro", and "ss" stays for the next word to join. A width of 0
        // would never end this loop, hence the lower bound of 1 in noticeFrame.
        while (static_cast<int>(line.size()) > width) {
            lines.push_back(line.substr(0, static_cast<std::size_t>(width)));
            line.erase(0, static_cast<std::size_t>(width));
        }
    };
    for (char32_t c : text) {
        if (c == U' ') {
            endWord();
        } else {
            word += c;
        }
    }
    // No space follows the last word, so it is still pending here.
    endWord();
    if (!line.empty()) lines.push_back(line);
    return lines;
}

TextFrame noticeFrame(int terminalColumns, int terminalRows, int screenWidth) {
    // Short lines, so that most of it can be read even in a very small terminal.
    int width = std::clamp(terminalColumns, 1, 40);
    std::vector<std::u32string> lines = wrapped(noticeWords(terminalColumns, terminalRows, screenWidth), width);
    int height = static_cast<int>(lines.size());
    int longest = 0;
    for (const auto& line : lines) longest = std::max(longest, static_cast<int>(line.size()));
    // For 70 x 20 and a screen 80 wide the lines are 36, 39 and 6 long, so the rectangle is 3 x 39
    // at top 8, left 15. The constructor cuts it to the terminal.
    TextFrame frame(terminalRows, terminalColumns, std::max(0, (terminalRows - height) / 2),
                    std::max(0, (terminalColumns - longest) / 2), height, longest);
    // Runs to frame.rows, not height: lines beyond the terminal's last row have no cells.
    for (int i = 0; i < frame.rows; ++i) {
        const std::u32string& line = lines[static_cast<std::size_t>(i)];
        // Each line is centred within the longest: the one of 6 starts at (39 - 6) / 2 = 16.
        int left = (longest - static_cast<int>(line.size())) / 2;
        for (int k = 0; k < static_cast<int>(line.size()) && left + k < frame.columns; ++k) {
            char32_t glyph = line[static_cast<std::size_t>(k)];
            frame.at(i, left + k).glyph = glyph == noBreak ? U' ' : glyph;
        }
    }
    return frame;
}

}  // namespace

std::u32string tooSmallNotice(int terminalColumns, int terminalRows, int screenWidth) {
    std::u32string notice = noticeWords(terminalColumns, terminalRows, screenWidth);
    std::replace(notice.begin(), notice.end(), noBreak, U' ');
    return notice;
}

TextFrame frameFor(const Screen* screen, int terminalColumns, int terminalRows) {
    TextFrame frame;
    frameFor(screen, terminalColumns, terminalRows, frame);
    return frame;
}

void frameFor(const Screen* screen, int terminalColumns, int terminalRows, TextFrame& frame) {
    terminalColumns = std::max(terminalColumns, 0);
    terminalRows = std::max(terminalRows, 0);
    int width = screen ? std::clamp(screen->width, 1, Screen::maxColumns) : Screen::maxColumns;
    TerminalLayout layout = layoutFor(terminalColumns, terminalRows, width);
    if (layout.tooSmall) {
        // The notice brings its own cells, in place of those the caller's frame held.
        frame = noticeFrame(terminalColumns, terminalRows, width);
        return;
    }
    // A screen fills every held cell.
    frame.reshape(terminalRows, terminalColumns, layout.top, layout.left, layout.shownRows(), width * layout.cellWidth,
                  screen == nullptr);
    if (screen == nullptr) return;
    for (int row = 1; row <= Screen::rows; ++row) {
        std::optional<int> shownRow = layout.row(row);
        if (!shownRow) continue;
        // layout.row counts from the terminal's top, the held cells from the rectangle's. With the
        // second row left out, screen row 3 lands on held row 1.
        FrameCell* cells = &frame.at(*shownRow - frame.top, 0);
        for (int column = 1; column <= width; ++column) {
            const Cell& cell = screen->at(row, column);
            // The printable ASCII half is code page 437's own.
            char32_t glyph = cell.character >= 0x20 && cell.character < 0x7F ? cell.character
                                                                              : cp437ToUnicode(cell.character);
            FrameCell shown{glyph, static_cast<std::uint8_t>(shownForeground(cell.foreground)),
                            static_cast<std::uint8_t>(shownBackground(cell.background)), blinks(cell.foreground)};
            if (layout.cellWidth == 2) {
                // The glyph goes in the left half and a blank of the same colours in the right, so
                // the background runs on unbroken. Screen column 3 fills cells 4 and 5.
                cells[2 * (column - 1)] = shown;
                shown.glyph = U' ';
                cells[2 * (column - 1) + 1] = shown;
            } else {
                cells[column - 1] = shown;
            }
        }
    }
    if (screen->cursorVisible) {
        int row = std::clamp(screen->cursorRow, 1, Screen::rows);
        // The left-out row is never the cursor's; should it be, the cursor stands on the row below.
        if (!layout.row(row)) ++row;
        // Terminal cells, so frame.top is not taken off. The row has a value here, as only the
        // left-out one lacks it and that was stepped past. In doubled cells the cursor takes the
        // left half: column 3 with left 10 gives 14.
        frame.cursor = FramePosition{*layout.row(row), layout.column(std::clamp(screen->cursorColumn, 1, width))};
    }
}

}  // namespace numcross
