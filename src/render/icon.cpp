/*
 * Draws a fixed corner of a puzzle with the ordinary screen renderer and cuts two icons out of the
 * picture. Both public functions have renderCorner fill and render a 40-column screen, then copy
 * rows of pixels from just inside the picture's border. One keeps the cells whole and centres them
 * on a larger square; the other drops dots from each cell to fill a smaller one.
 */
#include "render/icon.h"

#include <cstring>
#include <string_view>

#include "render/renderer.h"

namespace numcross {

namespace {

// Placed digits yellow on cyan, open cells cyan with the cursor in one, black squares brown.
constexpr std::string_view corner[] = {"38#5", "#147", "62# ", "9#1 "};
constexpr unsigned char placedDigit[] = {14, 3}, openCell[] = {0, 3}, blackSquare[] = {15, 14};
constexpr int cursorRow = 3, cursorColumn = 4;

// The corner on the 40-column screen, in the screen's own picture.
Picture renderCorner(const Font& font) {
    Screen screen;
    screen.width = 40;
    for (int row = 1; row <= 4; ++row) {
        for (int column = 1; column <= 4; ++column) {
            char c = corner[row - 1][column - 1];
            const unsigned char* colours = c == '#' ? blackSquare : c == ' ' ? openCell : placedDigit;
            screen.at(row, column) = {static_cast<unsigned char>(c == '#' ? ' ' : c), colours[0], colours[1]};
        }
    }
    screen.cursorVisible = true;
    screen.cursorRow = cursorRow;
    screen.cursorColumn = cursorColumn;
    // Frame 0 is in the blink's shown half, so the cursor is in the picture.
    return renderScreen(screen, font, 0);
}

}  // namespace

Picture renderIcon(const Font& font) {
    Picture picture = renderCorner(font);
    // A 40-column cell is two cellDots wide: 4 * 2 * 9 = 72 dots, the full icon. The 64 lines
    // leave 8, so top is 4.
    constexpr int cellsWidth = 4 * 2 * cellDots, cellsHeight = 4 * cellLines;
    static_assert(cellsWidth == iconSize && cellsHeight <= iconSize);
    constexpr int top = (iconSize - cellsHeight) / 2;
    Picture icon(iconSize, iconSize);
    for (int y = 0; y < iconSize; ++y)
        for (int x = 0; x < iconSize; ++x) icon.set(x, y, textPalette[0]);
    for (int y = 0; y < cellsHeight; ++y) {
        std::memcpy(&icon.rgba[static_cast<std::size_t>(top + y) * iconSize * 4],
                    &picture.rgba[(static_cast<std::size_t>(borderLines + y) * pictureWidth + borderDots) * 4],
                    cellsWidth * 4);
    }
    return icon;
}

Picture renderNarrowIcon(const Font& font) {
    Picture picture = renderCorner(font);
    // Each cell gives up its last two dots, the doubled ninth column: 18 become 16, so cell 1
    // moves from dot 18 to dot 16.
    constexpr int cellWidth = 2 * cellDots, narrowWidth = 2 * (cellDots - 1);
    static_assert(4 * narrowWidth == narrowIconSize && 4 * cellLines == narrowIconSize);
    Picture icon(narrowIconSize, narrowIconSize);
    for (int y = 0; y < narrowIconSize; ++y) {
        const auto* line = &picture.rgba[(static_cast<std::size_t>(borderLines + y) * pictureWidth + borderDots) * 4];
        auto* out = &icon.rgba[static_cast<std::size_t>(y) * narrowIconSize * 4];
        for (int cell = 0; cell < 4; ++cell) {
            std::memcpy(out + cell * narrowWidth * 4, line + cell * cellWidth * 4, narrowWidth * 4);
        }
    }
    return icon;
}

}  // namespace numcross
