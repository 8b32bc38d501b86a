#include "render/renderer.h"

#include <algorithm>

#include "render/palette.h"

namespace numcross {

namespace {

// The line-drawing characters carry their eighth column into the ninth so that lines join.
bool extendsIntoNinthColumn(unsigned char character) { return character >= 0xC0 && character <= 0xDF; }

// The dot row of one cell line: bit 8 the leftmost dot, bit 0 the ninth column.
unsigned cellLine(std::uint8_t glyphLine, unsigned char character) {
    unsigned dots = static_cast<unsigned>(glyphLine) << 1;
    if (extendsIntoNinthColumn(character)) dots |= glyphLine & 1;
    return dots;
}

void fillRect(Picture& picture, int x, int y, int width, int height, Rgb colour) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) picture.set(column, row, colour);
}

}  // namespace

Rect cellRect(const Screen& screen, int row, int column) {
    int cellWidth = screen.width == 40 ? 2 * cellDots : cellDots;
    return {borderDots + (column - 1) * cellWidth, borderLines + (row - 1) * cellLines, cellWidth, cellLines};
}

std::pair<int, int> cursorCell(const Screen& screen) {
    // It may stand just past the last column after a print there; it shows in the last column then.
    return {std::clamp(screen.cursorRow, 1, Screen::rows),
            std::clamp(screen.cursorColumn, 1, screen.width == 40 ? 40 : 80)};
}

void renderCell(const Screen& screen, const Font& font, Frame frame, int row, int column, Picture& picture) {
    const Cell& cell = screen.at(row, column);
    Rect where = cellRect(screen, row, column);
    int dotWidth = where.width / cellDots;
    Rgb foreground = textPalette[shownForeground(cell.foreground)];
    Rgb background = textPalette[shownBackground(cell.background)];
    bool hidden = blinks(cell.foreground) && !blinkingTextShown(frame);
    const Font::Glyph& glyph = font.glyph(cell.character);
    for (int line = 0; line < cellLines; ++line) {
        unsigned dots = hidden ? 0 : cellLine(glyph[line], cell.character);
        for (int dot = 0; dot < cellDots; ++dot) {
            Rgb colour = (dots >> (cellDots - 1 - dot)) & 1 ? foreground : background;
            for (int d = 0; d < dotWidth; ++d) picture.set(where.x + dot * dotWidth + d, where.y + line, colour);
        }
    }
    // The underline cursor: the cell's last two scan lines in its foreground colour.
    if (screen.cursorVisible && cursorShown(frame) && cursorCell(screen) == std::pair{row, column})
        fillRect(picture, where.x, where.y + cellLines - 2, where.width, 2, foreground);
}

void renderScreen(const Screen& screen, const Font& font, Frame frame, Picture& picture) {
    if (picture.width != pictureWidth || picture.height != pictureHeight)
        picture = Picture(pictureWidth, pictureHeight);
    Rgb border = textPalette[screen.border & 15];
    fillRect(picture, 0, 0, pictureWidth, borderLines, border);
    fillRect(picture, 0, pictureHeight - borderLines, pictureWidth, borderLines, border);
    fillRect(picture, 0, borderLines, borderDots, textLines, border);
    fillRect(picture, pictureWidth - borderDots, borderLines, borderDots, textLines, border);
    int width = screen.width == 40 ? 40 : 80;
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= width; ++column) renderCell(screen, font, frame, row, column, picture);
}

Picture renderScreen(const Screen& screen, const Font& font, Frame frame) {
    Picture picture;
    renderScreen(screen, font, frame, picture);
    return picture;
}

}  // namespace numcross
