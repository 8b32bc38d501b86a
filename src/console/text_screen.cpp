// SPDX-License-Identifier: MIT
#include "console/text_screen.h"

#include <algorithm>

namespace numcross {

TextScreen::TextScreen() { blankRows(); }

// Row 1 is blanked and then serves as the pattern for the others.
void TextScreen::blankRows() {
    blankRow(1);
    for (int row = 2; row <= Screen::rows; ++row) screen_.cells[row] = screen_.cells[1];
}

void TextScreen::blankScreen() {
    blankRows();
    // After blankRows, which has wiped the label row too.
    if (screen_.keyLabelLine) drawKeyLabels();
    screen_.cursorRow = 1;
    screen_.cursorColumn = 1;
    changed_ = true;
}

void TextScreen::setWidth(int columns) {
    if (columns != 40 && columns != 80) return;
    if (columns == screen_.width) return;
    // Set before blanking, since the cursor goes home and the labels are laid out by the new
    // width.
    screen_.width = columns;
    blankScreen();
}

void TextScreen::setKeyLabelLine(bool on) {
    screen_.keyLabelLine = on;
    if (on) {
        drawKeyLabels();
        // The flag is already set, so lastRow() is now the row above the labels and the cursor is
        // moved off them.
        screen_.cursorRow = std::min(screen_.cursorRow, lastRow());
    } else {
        blankRow(Screen::rows);
    }
    changed_ = true;
}

void TextScreen::clear() { blankScreen(); }

void TextScreen::writeText(std::string_view text) {
    // As much as is left of the row at a time: a character that finds the cursor past the last
    // column starts the next row first.
    auto foreground = static_cast<unsigned char>(screen_.foreground);
    auto background = static_cast<unsigned char>(screen_.background);
    while (!text.empty()) {
        // The wrap waits for the next character, so filling the last row does not scroll by
        // itself. At width 40 and column 38, "ABCDE" writes three characters, leaves the cursor at
        // 41, then starts a new row for the other two.
        if (screen_.cursorColumn > screen_.width) newLine();
        int column = screen_.cursorColumn;
        // At least 1, as the cursor is within the row by now; so each round takes some text and
        // the loop ends.
        std::size_t fits = std::min(text.size(), static_cast<std::size_t>(screen_.width - column + 1));
        Cell* cell = &screen_.at(screen_.cursorRow, column);
        for (std::size_t k = 0; k < fits; ++k) cell[k] = {static_cast<unsigned char>(text[k]), foreground, background};
        screen_.cursorColumn = column + static_cast<int>(fits);
        text.remove_prefix(fits);
    }
    changed_ = true;
}

void TextScreen::newLine() {
    screen_.cursorColumn = 1;
    if (screen_.cursorRow >= lastRow())
        scrollUp();
    else
        ++screen_.cursorRow;
    changed_ = true;
}

void TextScreen::scrollUp() {
    // From the top down, so that each row is read before it is overwritten. The label row, when
    // shown, stays where it is.
    for (int row = 1; row < lastRow(); ++row) screen_.cells[row] = screen_.cells[row + 1];
    blankRow(lastRow());
}

void TextScreen::blankRow(int row) {
    Cell blank{' ', static_cast<unsigned char>(screen_.foreground), static_cast<unsigned char>(screen_.background)};
    std::fill(screen_.cells[row].begin(), screen_.cells[row].end(), blank);
}

void TextScreen::drawKeyLabels() {
    // The console's own labels: each key's number and a reversed space for its (unset) text.
    constexpr int labelWidth = 8;
    auto& row = screen_.cells[Screen::rows];
    // In fixed colours, whatever colours are set for text.
    std::fill(row.begin(), row.end(), Cell{' ', 7, 0});
    // Only labels that fit whole are drawn: five at width 40, ten at 80.
    for (int key = 1; key * labelWidth <= screen_.width && key <= 10; ++key) {
        int column = (key - 1) * labelWidth + 1;
        // Key 10 shows as 0. Key 2 has its digit in column 9 and reversed spaces in 10-15, while
        // 16 stays plain as the gap before key 3.
        row[column] = Cell{static_cast<unsigned char>('0' + key % 10), 7, 0};
        for (int c = column + 1; c < column + labelWidth - 1; ++c) row[c] = Cell{' ', 0, 7};
    }
}

}  // namespace numcross
