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

void renderScreen(const Screen& screen, const Font& font, Frame frame, Picture& picture) {
    if (picture.width != pictureWidth || picture.height != pictureHeight)
        picture = Picture(pictureWidth, pictureHeight);
    Rgb border = textPalette[screen.border & 15];
    fillRect(picture, 0, 0, pictureWidth, borderLines, border);
    fillRect(picture, 0, pictureHeight - borderLines, pictureWidth, borderLines, border);
    fillRect(picture, 0, borderLines, borderDots, textLines, border);
    fillRect(picture, pictureWidth - borderDots, borderLines, borderDots, textLines, border);

    int width = screen.width == 40 ? 40 : 80;
    int dotWidth = 80 / width;
    int cellWidth = cellDots * dotWidth;
    bool textOn = blinkingTextShown(frame);
    for (int row = 1; row <= Screen::rows; ++row) {
        int top = borderLines + (row - 1) * cellLines;
        for (int column = 1; column <= width; ++column) {
            const Cell& cell = screen.at(row, column);
            Rgb foreground = textPalette[shownForeground(cell.foreground)];
            Rgb background = textPalette[shownBackground(cell.background)];
            bool hidden = blinks(cell.foreground) && !textOn;
            const Font::Glyph& glyph = font.glyph(cell.character);
            int left = borderDots + (column - 1) * cellWidth;
            for (int line = 0; line < cellLines; ++line) {
                unsigned dots = hidden ? 0 : cellLine(glyph[line], cell.character);
                for (int dot = 0; dot < cellDots; ++dot) {
                    Rgb colour = (dots >> (cellDots - 1 - dot)) & 1 ? foreground : background;
                    for (int d = 0; d < dotWidth; ++d) picture.set(left + dot * dotWidth + d, top + line, colour);
                }
            }
        }
    }

    // The underline cursor: the cell's last two scan lines in its foreground colour. It may stand
    // just past the last column after a print there; it shows in the last column then.
    if (screen.cursorVisible && cursorShown(frame)) {
        int row = std::clamp(screen.cursorRow, 1, Screen::rows);
        int column = std::clamp(screen.cursorColumn, 1, width);
        Rgb colour = textPalette[shownForeground(screen.at(row, column).foreground)];
        fillRect(picture, borderDots + (column - 1) * cellWidth, borderLines + row * cellLines - 2, cellWidth, 2,
                 colour);
    }
}

Picture renderScreen(const Screen& screen, const Font& font, Frame frame) {
    Picture picture;
    renderScreen(screen, font, frame, picture);
    return picture;
}

std::optional<RawKey> clickOnPicture(double across, double down, int screenWidth) {
    if (screenWidth <= 0) return std::nullopt;
    double dotX = across * pictureWidth - borderDots;
    double dotY = down * pictureHeight - borderLines;
    if (!(dotX >= 0 && dotY >= 0 && dotX < textDots && dotY < textLines)) return std::nullopt;  // NaN too
    int column = static_cast<int>(dotX / (static_cast<double>(textDots) / screenWidth)) + 1;
    int row = static_cast<int>(dotY / cellLines) + 1;
    return clickAt(std::min(row, Screen::rows), std::min(column, screenWidth));
}

}  // namespace numcross
