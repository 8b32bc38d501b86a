// SPDX-License-Identifier: MIT
#include "terminal/text_frame.h"

#include <algorithm>
#include <string>

#include "base/cp437.h"

namespace numcross {

// Rounding down puts an odd spare row or column below or to the right. Cells double only if the
// doubled screen fits both maxColumns and the terminal: a 40-column screen in a 100 x 30 terminal
// gets top 2, left 10 and cell width 2, but at 60 columns it keeps width 1 and left 10.
TerminalLayout layoutFor(int terminalColumns, int terminalRows, int screenWidth) {
    if (terminalRows < Screen::rows || terminalColumns < screenWidth) return {0, 0, 1, true};
    int cellWidth = 2 * screenWidth <= Screen::maxColumns && terminalColumns >= 2 * screenWidth ? 2 : 1;
    return {(terminalRows - Screen::rows) / 2, (terminalColumns - screenWidth * cellWidth) / 2, cellWidth, false};
}

namespace {

void drawNotice(TextFrame& frame, int screenWidth) {
    // Short lines, so that most of it can be read even in a very small terminal.
    const std::string lines[] = {"numcross needs a terminal",
                                 "of at least " + std::to_string(screenWidth) + " x " + std::to_string(Screen::rows)};
    // With no rows the division gives -1, so it is held at 0 and the loop below draws nothing.
    int top = std::max(0, (frame.rows - 2) / 2);
    for (int i = 0; i < 2 && top + i < frame.rows; ++i) {
        // Cutting the line to the frame's width keeps left from going negative and every write
        // inside the row.
        int length = std::min(static_cast<int>(lines[i].size()), frame.columns);
        int left = (frame.columns - length) / 2;
        for (int k = 0; k < length; ++k) frame.at(top + i, left + k).glyph = static_cast<char32_t>(lines[i][k]);
    }
}

}  // namespace

TextFrame frameFor(const Screen* screen, int terminalColumns, int terminalRows) {
    // A negative size would turn into a huge cell count, so it becomes an empty frame, which gets
    // the notice path.
    TextFrame frame(std::max(terminalRows, 0), std::max(terminalColumns, 0));
    // Before any screen is shown the widest one is assumed, so a narrow terminal gets the notice
    // at once.
    int width = screen ? std::clamp(screen->width, 1, Screen::maxColumns) : Screen::maxColumns;
    TerminalLayout layout = layoutFor(frame.columns, frame.rows, width);
    if (layout.tooSmall) {
        drawNotice(frame, width);
        return frame;
    }
    // This comes after the size check so that the notice appears even without a screen.
    if (screen == nullptr) return frame;
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int column = 1; column <= width; ++column) {
            const Cell& cell = screen->at(row, column);
            FrameCell shown{cp437ToUnicode(cell.character), static_cast<std::uint8_t>(shownForeground(cell.foreground)),
                            static_cast<std::uint8_t>(shownBackground(cell.background)), blinks(cell.foreground)};
            int left = layout.column(column);
            frame.at(layout.row(row), left) = shown;
            // The glyph stands in the left half; the right half is a blank in the same colours, so
            // the background runs on unbroken.
            if (layout.cellWidth == 2) {
                shown.glyph = U' ';
                frame.at(layout.row(row), left + 1) = shown;
            }
        }
    }
    if (screen->cursorVisible) {
        // Clamping keeps the cursor on the screen's cells; on doubled cells it lands on the left
        // half.
        frame.cursor = FramePosition{layout.row(std::clamp(screen->cursorRow, 1, Screen::rows)),
                                     layout.column(std::clamp(screen->cursorColumn, 1, width))};
    }
    return frame;
}

}  // namespace numcross
