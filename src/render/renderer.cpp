// SPDX-License-Identifier: MIT
#include "render/renderer.h"

#include <algorithm>
#include <tuple>

#include "render/palette.h"

namespace numcross {

namespace {

// The line-drawing characters carry their eighth column into the ninth so that lines join.
bool extendsIntoNinthColumn(unsigned char character) { return character >= 0xC0 && character <= 0xDF; }

// The dot row of one cell line: bit 8 the leftmost dot, bit 0 the ninth column.
unsigned cellLine(std::uint8_t glyphLine, unsigned char character) {
    // A glyph line of 0xFF becomes 0x1FE, its ninth column blank; for a line-drawing character the
    // eighth dot is repeated, giving 0x1FF.
    unsigned dots = static_cast<unsigned>(glyphLine) << 1;
    if (extendsIntoNinthColumn(character)) dots |= glyphLine & 1;
    return dots;
}

// There is no clipping: the rectangle must lie within the picture.
void fillRect(Picture& picture, int x, int y, int width, int height, Rgb colour) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) picture.set(column, row, colour);
}

}  // namespace

// Rows and columns count from 1. Column 2 starts at dot 27 on an 80-column screen and at 36 on a
// 40-column one; the last column ends at 738 on both.
Rect cellRect(const Screen& screen, int row, int column) {
    int cellWidth = screen.width == 40 ? 2 * cellDots : cellDots;
    return {borderDots + (column - 1) * cellWidth, borderLines + (row - 1) * cellLines, cellWidth, cellLines};
}

std::pair<int, int> cursorCell(const Screen& screen) {
    // It may stand just past the last column after a print there; it shows in the last column then.
    return {std::clamp(screen.cursorRow, 1, Screen::rows),
            std::clamp(screen.cursorColumn, 1, screen.width == 40 ? 40 : 80)};
}

// Writes every dot of the cell, background included, so nothing of what stood there before
// remains. That is what lets redrawChangedCells draw over an old picture.
void renderCell(const Screen& screen, const Font& font, Frame frame, int row, int column, Picture& picture) {
    const Cell& cell = screen.at(row, column);
    Rect where = cellRect(screen, row, column);
    int dotWidth = where.width / cellDots;
    Rgb foreground = textPalette[shownForeground(cell.foreground)];
    Rgb background = textPalette[shownBackground(cell.background)];
    // Hidden text is drawn as plain background; the cursor below still takes the foreground
    // colour, as its blink is asked separately.
    bool hidden = blinks(cell.foreground) && !blinkingTextShown(frame);
    const Font::Glyph& glyph = font.glyph(cell.character);
    for (int line = 0; line < cellLines; ++line) {
        unsigned dots = hidden ? 0 : cellLine(glyph[line], cell.character);
        for (int dot = 0; dot < cellDots; ++dot) {
            // Dot 0 tests bit 8 and dot 8 tests bit 0, the order cellLine gives.
            Rgb colour = (dots >> (cellDots - 1 - dot)) & 1 ? foreground : background;
            for (int d = 0; d < dotWidth; ++d) picture.set(where.x + dot * dotWidth + d, where.y + line, colour);
        }
    }
    // The underline cursor: the cell's last two scan lines in its foreground colour.
    if (screen.cursorVisible && cursorShown(frame) && cursorCell(screen) == std::pair{row, column})
        fillRect(picture, where.x, where.y + cellLines - 2, where.width, 2, foreground);
}

// The four border strips and the cells together cover the whole picture, so old pixels in a reused
// one need no clearing.
void renderScreen(const Screen& screen, const Font& font, Frame frame, Picture& picture) {
    if (picture.width != pictureWidth || picture.height != pictureHeight)
        picture = Picture(pictureWidth, pictureHeight);
    Rgb border = textPalette[screen.border & 15];
    fillRect(picture, 0, 0, pictureWidth, borderLines, border);
    fillRect(picture, 0, pictureHeight - borderLines, pictureWidth, borderLines, border);
    // The side strips span only the text lines, since the top and bottom ones already took the
    // corners.
    fillRect(picture, 0, borderLines, borderDots, textLines, border);
    fillRect(picture, pictureWidth - borderDots, borderLines, borderDots, textLines, border);
    int width = screen.width == 40 ? 40 : 80;
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= width; ++column) renderCell(screen, font, frame, row, column, picture);
}

// Both screens are read over the columns of `now`, and the border is not compared, so a change of
// width or border needs renderScreen instead.
std::vector<Rect> redrawChangedCells(const Screen& before, Frame then, const Screen& now, Frame at, const Font& font,
                                     Picture& picture) {
    // What decides a cell's look: two frames differ here only if they put its blink or the cursor
    // in another phase.
    auto look = [](const Screen& screen, Frame frame, int row, int column) {
        Cell cell = screen.at(row, column);
        bool hidden = blinks(cell.foreground) && !blinkingTextShown(frame);
        bool cursor = screen.cursorVisible && cursorShown(frame) && cursorCell(screen) == std::pair{row, column};
        return std::tuple{cell, hidden, cursor};
    };
    auto alike = [&](int row, int column) { return look(before, then, row, column) == look(now, at, row, column); };
    std::vector<Rect> runs;
    int columns = now.width == 40 ? 40 : 80;
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            if (alike(row, column)) continue;
            int first = column;
            // Stops at the first cell that is alike, or past the last column. The outer loop then
            // steps over that cell, which needs no second test.
            for (; column <= columns && !alike(row, column); ++column) renderCell(now, font, at, row, column, picture);
            // The last cell drawn is column - 1: a run from 3 that stops at 6 covers cells 3 to 5,
            // at 80 columns x 36 and width 27.
            Rect left = cellRect(now, row, first), right = cellRect(now, row, column - 1);
            runs.push_back({left.x, left.y, right.x + right.width - left.x, left.height});
        }
    return runs;
}

// The empty picture has the wrong size, so the other form allocates it.
Picture renderScreen(const Screen& screen, const Font& font, Frame frame) {
    Picture picture;
    renderScreen(screen, font, frame, picture);
    return picture;
}

namespace {

// The pixels of a picture `to` pixels long that dots [from, from + length) of `dots` reach, with
// one more each side, within the picture.
void spanShown(int& from, int& length, int dots, int to) {
    // The start rounds down and the end up, so a pixel partly covered counts. Dots 18 to 27 of 756
    // shown at 378 give pixels 9 to 14, and 8 to 15 with the margin.
    long first = static_cast<long>(from) * to / dots;
    long end = (static_cast<long>(from + length) * to + dots - 1) / dots;
    first = std::max(0L, first - 1);
    end = std::min(static_cast<long>(to), end + 1);
    from = static_cast<int>(first);
    length = static_cast<int>(end - first);
}

// Rectangles that only touch along an edge share no pixel and do not count.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// Works in three steps: runs of blinking cells and the cursor are gathered in dots of the full
// picture, mapped to pixels of the asked size, then joined where they overlap.
std::vector<BlinkArea> blinkAreas(const Screen& screen, int width, int height) {
    int columns = screen.width == 40 ? 40 : 80;
    int cellWidth = cellDots * (80 / columns);
    std::vector<BlinkArea> areas;
    // Clamped as in cursorCell, so that the area lies where renderCell draws the underline.
    int cursorRow = std::clamp(screen.cursorRow, 1, Screen::rows);
    int cursorColumn = std::clamp(screen.cursorColumn, 1, columns);
    bool cursorInText = false;
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= columns;) {
            if (!blinks(screen.at(row, column).foreground)) {
                ++column;
                continue;
            }
            int first = column;
            while (column <= columns && blinks(screen.at(row, column).foreground)) ++column;
            // Column now stands one past the run. A cursor inside it is marked on the run and gets
            // no area of its own.
            bool cursor = screen.cursorVisible && row == cursorRow && cursorColumn >= first && cursorColumn < column;
            cursorInText = cursorInText || cursor;
            areas.push_back({{borderDots + (first - 1) * cellWidth, borderLines + (row - 1) * cellLines,
                              (column - first) * cellWidth, cellLines},
                             cursor, true});
        }
    if (screen.cursorVisible && !cursorInText)  // the underline: the cell's last two scan lines
        areas.push_back(
            {{borderDots + (cursorColumn - 1) * cellWidth, borderLines + cursorRow * cellLines - 2, cellWidth, 2}, true, false});

    // Mapped before joining, because the margin and the rounding can make separate areas meet: at
    // full size, blinking cells one above the other overlap by two lines.
    for (BlinkArea& area : areas) {
        spanShown(area.rect.x, area.rect.width, pictureWidth, width);
        spanShown(area.rect.y, area.rect.height, pictureHeight, height);
    }
    // Joined until no two share a pixel.
    for (bool joined = true; joined;) {
        // The search starts over after each join, as the grown rectangle may now reach areas
        // already passed. Each join removes one area, so this ends.
        joined = false;
        for (std::size_t a = 0; a < areas.size() && !joined; ++a)
            for (std::size_t b = a + 1; b < areas.size() && !joined; ++b) {
                if (!overlap(areas[a].rect, areas[b].rect)) continue;
                Rect& r = areas[a].rect;
                const Rect& o = areas[b].rect;
                // The far edges are taken before x and y move, since the old width and height
                // count from the old corner.
                int right = std::max(r.x + r.width, o.x + o.width), bottom = std::max(r.y + r.height, o.y + o.height);
                r.x = std::min(r.x, o.x), r.y = std::min(r.y, o.y);
                r.width = right - r.x, r.height = bottom - r.y;
                areas[a].cursor = areas[a].cursor || areas[b].cursor;
                areas[a].text = areas[a].text || areas[b].text;
                // Erased last, because `o` refers to this element; `r` stays valid, being earlier
                // in the vector.
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(b));
                joined = true;
            }
    }
    return areas;
}

std::optional<RawKey> clickOnPicture(double across, double down, int screenWidth) {
    if (screenWidth <= 0) return std::nullopt;
    double dotX = across * pictureWidth - borderDots;
    double dotY = down * pictureHeight - borderLines;
    // Written as a negation because NaN fails every comparison. It has to come before the casts,
    // which are undefined for NaN or values too large for an int.
    if (!(dotX >= 0 && dotY >= 0 && dotX < textDots && dotY < textLines)) return std::nullopt;  // NaN too
    int column = static_cast<int>(dotX / (static_cast<double>(textDots) / screenWidth)) + 1;
    int row = static_cast<int>(dotY / cellLines) + 1;
    // The upper limits guard against a division that rounds up at the far edge.
    return clickAt(std::min(row, Screen::rows), std::min(column, screenWidth));
}

}  // namespace numcross
