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
    // The glyph's eight dots move up to bits 8 to 1, leaving bit 0 blank. For character 0xC4 a
    // line of 0xFF becomes 0x1FE, and its own lowest bit then fills the ninth column, giving
    // 0x1FF.
    unsigned dots = static_cast<unsigned>(glyphLine) << 1;
    if (extendsIntoNinthColumn(character)) dots |= glyphLine & 1;
    return dots;
}

// Nothing is clipped, and Picture::set checks no bounds, so the rectangle must lie wholly inside
// the picture.
void fillRect(Picture& picture, int x, int y, int width, int height, Rgb colour) {
    for (int row = y; row < y + height; ++row)
        for (int column = x; column < x + width; ++column) picture.set(column, row, colour);
}

// One scan line of a cell as it shows at a frame: its nine dots, bit 8 the leftmost, each in the
// foreground where set and in the background where not.
struct CellLine {
    unsigned dots;
    Rgb foreground, background;
};

// Row and column count from 1, line from 0. The cursor is tested before the blink, so its
// underline shows even in a cell whose text is hidden at this frame. With neither branch taken the
// dots stay 0 and the line is all background, which is how blinking text disappears.
CellLine cellLineAt(const Screen& screen, const Font& font, Frame frame, int row, int column, int line) {
    const Cell& cell = screen.at(row, column);
    CellLine shown{0, textPalette[shownForeground(cell.foreground)], textPalette[shownBackground(cell.background)]};
    // The underline cursor: the cell's last two scan lines in its foreground colour.
    if (line >= cellLines - 2 && screen.cursorVisible && cursorShown(frame) &&
        cursorCell(screen) == std::pair{row, column})
        shown.dots = (1u << cellDots) - 1;
    else if (!blinks(cell.foreground) || blinkingTextShown(frame))
        shown.dots = cellLine(font.glyph(cell.character)[line], cell.character);
    return shown;
}

}  // namespace

// Row 2, column 3 begins at y = 10 + 16 = 26, and at x = 18 + 2 * 9 = 36 with 80 columns or 18 + 2
// * 18 = 54 with 40. Any width but 40 is laid out as 80.
Rect cellRect(const Screen& screen, int row, int column) {
    int cellWidth = screen.width == 40 ? 2 * cellDots : cellDots;
    return {borderDots + (column - 1) * cellWidth, borderLines + (row - 1) * cellLines, cellWidth, cellLines};
}

// Drawing, comparing and blinkAreas must agree on where the cursor shows: blinkAreas repeats these
// clamps, so a change here is needed there too.
std::pair<int, int> cursorCell(const Screen& screen) {
    // It may stand just past the last column after a print there; it shows in the last column then.
    return {std::clamp(screen.cursorRow, 1, Screen::rows),
            std::clamp(screen.cursorColumn, 1, screen.width == 40 ? 40 : 80)};
}

void renderCell(const Screen& screen, const Font& font, Frame frame, int row, int column, Picture& picture) {
    Rect where = cellRect(screen, row, column);
    // 1 at 80 columns and 2 at 40, where x = 0 and x = 1 both read bit 8 and so each dot is drawn
    // twice.
    int dotWidth = where.width / cellDots;
    for (int line = 0; line < cellLines; ++line) {
        CellLine shown = cellLineAt(screen, font, frame, row, column, line);
        for (int x = 0; x < where.width; ++x)
            picture.set(where.x + x, where.y + line,
                        (shown.dots >> (cellDots - 1 - x / dotWidth)) & 1 ? shown.foreground : shown.background);
    }
}

// `rgba` points at pixel 0 of the row, not at pixel `from`; bytes outside the clamped range are
// left as they were.
void renderRow(const Screen& screen, const Font& font, Frame frame, int y, int from, int to, std::uint8_t* rgba) {
    auto put = [rgba](int x, Rgb colour) {
        std::uint8_t* p = rgba + static_cast<std::ptrdiff_t>(x) * 4;
        p[0] = colour.red, p[1] = colour.green, p[2] = colour.blue, p[3] = 255;
    };
    from = std::max(from, 0);
    to = std::min(to, pictureWidth);
    Rgb border = textPalette[screen.border & 15];
    int textLine = y - borderLines;
    if (textLine < 0 || textLine >= textLines) {
        for (int x = from; x < to; ++x) put(x, border);
        return;
    }
    int row = textLine / cellLines + 1, line = textLine % cellLines;
    int cellWidth = screen.width == 40 ? 2 * cellDots : cellDots, dotWidth = cellWidth / cellDots;
    for (int x = from; x < to;) {
        int dot = x - borderDots;
        if (dot < 0 || dot >= textDots) {
            put(x++, border);
            continue;
        }
        // `left` comes from the column and not from x, because `from` may fall inside a cell. With
        // 80 columns x = 40 is dot 22, so column 3 with left 36, and drawing starts at the cell's
        // dot 4. The cell is looked up once, then the inner loop moves x to its end.
        int column = dot / cellWidth + 1, left = borderDots + (column - 1) * cellWidth;
        CellLine shown = cellLineAt(screen, font, frame, row, column, line);
        for (int end = std::min(to, left + cellWidth); x < end; ++x)
            put(x, (shown.dots >> (cellDots - 1 - (x - left) / dotWidth)) & 1 ? shown.foreground : shown.background);
    }
}

// The buffer gets its full 756 * 4 bytes here, before any read. The screen, font and buffer are
// held by reference, so they must outlive the returned rows, and nothing else may write to or
// resize the buffer while they are read.
DrawnRows screenRows(const Screen& screen, const Font& font, Frame frame, std::vector<std::uint8_t>& row) {
    row.resize(static_cast<std::size_t>(pictureWidth) * 4);
    // The scaler reads a row as often as it shows: it is drawn again only where another is asked.
    return {pictureWidth, pictureHeight,
            [&screen, &font, frame, &row, drawn = std::tuple{-1, 0, 0}](int y, int from, int to) mutable {
                // The key starts at row -1, so the first request for a row of the picture draws
                // it. It holds only the request, not the screen's contents: after the screen
                // changes, new DrawnRows are needed or a remembered row may be given again.
                if (drawn != std::tuple{y, from, to}) {
                    renderRow(screen, font, frame, y, from, to, row.data());
                    drawn = {y, from, to};
                }
                return static_cast<const std::uint8_t*>(row.data());
            }};
}

// Old contents need no clearing: the four border strips and the cells together cover every pixel,
// as 80 cells of 9 dots and 40 of 18 both fill the 720 dots between the side borders.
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

namespace {

// A run of cells along a row, from its first column to its last.
struct Run {
    // Both ends are included, and columns count from 1.
    int row, first, last;
};

// A cell is compared by its contents, whether its blink hides it and whether the cursor shows in
// it, so steady text stays alike whatever the frames. The border is not compared, and the columns
// are counted from `now`.
std::vector<Run> changedRuns(const Screen& before, Frame then, const Screen& now, Frame at) {
    auto look = [](const Screen& screen, Frame frame, int row, int column) {
        Cell cell = screen.at(row, column);
        bool hidden = blinks(cell.foreground) && !blinkingTextShown(frame);
        bool cursor = screen.cursorVisible && cursorShown(frame) && cursorCell(screen) == std::pair{row, column};
        return std::tuple{cell, hidden, cursor};
    };
    auto alike = [&](int row, int column) { return look(before, then, row, column) == look(now, at, row, column); };
    std::vector<Run> runs;
    int columns = now.width == 40 ? 40 : 80;
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= columns; ++column) {
            if (alike(row, column)) continue;
            int first = column;
            while (column <= columns && !alike(row, column)) ++column;
            // `column` now stands on a cell known to be alike, or past the row's end, so the for
            // loop may step over it. If columns 5 to 7 differ, the run is 5 to 7 and the search
            // goes on at 9.
            runs.push_back({row, first, column - 1});
        }
    return runs;
}

// With 80 columns a run from 5 to 7 starts at x = 54, and its last cell ends at 72 + 9 = 81, so it
// is 27 wide.
Rect runRect(const Screen& screen, const Run& run) {
    Rect left = cellRect(screen, run.row, run.first), right = cellRect(screen, run.row, run.last);
    return {left.x, left.y, right.x + right.width - left.x, left.height};
}

}  // namespace

std::vector<Rect> changedCells(const Screen& before, Frame then, const Screen& now, Frame at) {
    std::vector<Rect> rects;
    for (const Run& run : changedRuns(before, then, now, at)) rects.push_back(runRect(now, run));
    return rects;
}

// Cells that look alike are not touched, so the picture must already hold `before` as it showed at
// `then`. After a change of width or border colour, renderScreen has to draw it afresh.
std::vector<Rect> redrawChangedCells(const Screen& before, Frame then, const Screen& now, Frame at, const Font& font,
                                     Picture& picture) {
    std::vector<Rect> rects;
    for (const Run& run : changedRuns(before, then, now, at)) {
        for (int column = run.first; column <= run.last; ++column) renderCell(now, font, at, run.row, column, picture);
        rects.push_back(runRect(now, run));
    }
    return rects;
}

Picture renderScreen(const Screen& screen, const Font& font, Frame frame) {
    Picture picture;
    renderScreen(screen, font, frame, picture);
    return picture;
}

namespace {

// The pixels of a picture `to` pixels long that dots [from, from + length) of `dots` reach, with
// one more each side, within the picture.
void spanShown(int& from, int& length, int dots, int to) {
    // The start rounds down and the end rounds up, so a pixel reached only in part is kept. Dots
    // 54 to 81 of 756 shown in 378 pixels give 27 to 41, then 26 to 42 with the margin.
    long first = static_cast<long>(from) * to / dots;
    long end = (static_cast<long>(from + length) * to + dots - 1) / dots;
    first = std::max(0L, first - 1);
    end = std::min(static_cast<long>(to), end + 1);
    from = static_cast<int>(first);
    length = static_cast<int>(end - first);
}

// Rectangles that merely touch share no pixel and do not count.
bool overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

}  // namespace

// No frame is asked for: the areas depend on the screen's contents and cursor, not on the blink's
// phase. They are gathered in the picture's own dots, then scaled, then joined.
std::vector<BlinkArea> blinkAreas(const Screen& screen, int width, int height) {
    int columns = screen.width == 40 ? 40 : 80;
    int cellWidth = cellDots * (80 / columns);
    std::vector<BlinkArea> areas;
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
            bool cursor = screen.cursorVisible && row == cursorRow && cursorColumn >= first && cursorColumn < column;
            cursorInText = cursorInText || cursor;
            areas.push_back({{borderDots + (first - 1) * cellWidth, borderLines + (row - 1) * cellLines,
                              (column - first) * cellWidth, cellLines},
                             cursor,
                             true});
        }
    if (screen.cursorVisible && !cursorInText)  // the underline: the cell's last two scan lines
        areas.push_back(
            {{borderDots + (cursorColumn - 1) * cellWidth, borderLines + cursorRow * cellLines - 2, cellWidth, 2},
             true,
             false});

    for (BlinkArea& area : areas) {
        spanShown(area.rect.x, area.rect.width, pictureWidth, width);
        spanShown(area.rect.y, area.rect.height, pictureHeight, height);
    }
    // Joined until no two share a pixel.
    for (bool joined = true; joined;) {
        // A joined rectangle may reach an area already passed over, so the search restarts after
        // each join. It ends because each join removes one area.
        joined = false;
        for (std::size_t a = 0; a < areas.size() && !joined; ++a)
            for (std::size_t b = a + 1; b < areas.size() && !joined; ++b) {
                if (!overlap(areas[a].rect, areas[b].rect)) continue;
                Rect& r = areas[a].rect;
                const Rect& o = areas[b].rect;
                // The far edges are taken before r.x and r.y move, since the widths and heights
                // are measured from the old corner.
                int right = std::max(r.x + r.width, o.x + o.width), bottom = std::max(r.y + r.height, o.y + o.height);
                r.x = std::min(r.x, o.x), r.y = std::min(r.y, o.y);
                r.width = right - r.x, r.height = bottom - r.y;
                areas[a].cursor = areas[a].cursor || areas[b].cursor;
                areas[a].text = areas[a].text || areas[b].text;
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
    // Written as a negated test because comparisons with NaN are false. It also keeps the values
    // converted to int below within the text.
    if (!(dotX >= 0 && dotY >= 0 && dotX < textDots && dotY < textLines)) return std::nullopt;  // NaN too
    // The middle of the picture, 0.5 by 0.5, is dot 360, 200 of the text: column 41 of 80 or 21 of
    // 40, and row 13.
    int column = static_cast<int>(dotX / (static_cast<double>(textDots) / screenWidth)) + 1;
    int row = static_cast<int>(dotY / cellLines) + 1;
    // The limits keep the cell on the screen should the division round up to the far edge.
    return clickAt(std::min(row, Screen::rows), std::min(column, screenWidth));
}

}  // namespace numcross
