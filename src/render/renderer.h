// SPDX-License-Identifier: MIT
// The text screen drawn as pixels: 25 rows of 9 x 16 dot cells, doubled in width at 40 columns,
// inside a border of the screen's border colour.
#pragma once

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "base/screen.h"
#include "render/blink.h"
#include "render/font.h"
#include "render/picture.h"

namespace numcross {

inline constexpr int cellDots = 9;  // the font's 8 and one more, blank or repeating the eighth
inline constexpr int cellLines = Font::glyphHeight;
inline constexpr int textDots = 80 * cellDots;              // 720 at either width
inline constexpr int textLines = Screen::rows * cellLines;  // 400
// The border around the text, in the same proportion as the text so its dots keep their shape.
inline constexpr int borderDots = 18;
inline constexpr int borderLines = 10;
inline constexpr int pictureWidth = textDots + 2 * borderDots;     // 756
inline constexpr int pictureHeight = textLines + 2 * borderLines;  // 420

// The window's size when it opens, and so the size of a screenshot.
inline constexpr int defaultWindowWidth = 960;
inline constexpr int defaultWindowHeight = 720;

// Draws the screen as it shows at this frame into a pictureWidth x pictureHeight picture,
// reusing the picture's memory when it already has that size.
void renderScreen(const Screen& screen, const Font& font, Frame frame, Picture& picture);
Picture renderScreen(const Screen& screen, const Font& font, Frame frame);

// A part of the picture that changes as the screen blinks, and what blinks in it: the cursor's
// underline, or a run of blinking cells in a row (with the cursor, when it stands in the run).
struct BlinkArea {
    Rect rect;
    bool cursor = false;
    bool text = false;
    bool operator==(const BlinkArea&) const = default;
};

// The parts of the screen's picture that blink, in a picture of it drawn at width x height (the
// dots' own size, or smaller with scaleToShow): each holds every pixel its dots reach and one
// more around it, so that a display may lay it over the whole picture as a piece of its own, and
// parts that come to share a pixel are joined into one. Nothing outside them ever blinks.
std::vector<BlinkArea> blinkAreas(const Screen& screen, int width = pictureWidth, int height = pictureHeight);

// One cell of it, with the cursor when it stands there, into a picture renderScreen has drawn:
// a display redraws only the cells that have changed.
void renderCell(const Screen& screen, const Font& font, Frame frame, int row, int column, Picture& picture);
Rect cellRect(const Screen& screen, int row, int column);  // where a cell is in the picture
std::pair<int, int> cursorCell(const Screen& screen);      // the row and column the cursor shows in

// Pixels [from, to) of row y of the picture renderScreen draws, four bytes a pixel as a Picture's
// into the row that `rgba` begins: the same pixels, drawn without the rest of the picture.
void renderRow(const Screen& screen, const Font& font, Frame frame, int y, int from, int to, std::uint8_t* rgba);
// The picture renderScreen draws, drawn a row at a time as it is read, into `row`: a display that
// keeps no picture of the screen scales it from here. It refers to all three while it is read.
DrawnRows screenRows(const Screen& screen, const Font& font, Frame frame, std::vector<std::uint8_t>& row);

// The rectangles in the picture of the cells of `now` at frame `at` that look different from
// `before` at frame `then` (of the same width and border): a run of them along a row at a time.
std::vector<Rect> changedCells(const Screen& before, Frame then, const Screen& now, Frame at);

// Brings a picture renderScreen drew of `before` at frame `then` up to `now` at frame `at`, of
// the same width and border, drawing only the cells that look different (their character or
// colours, a blink's phase, the cursor): a run of them along a row at a time, whose rectangles in
// the picture are returned.
std::vector<Rect> redrawChangedCells(const Screen& before, Frame then, const Screen& now, Frame at, const Font& font,
                                     Picture& picture);

// A click on the picture, at this fraction of its width and of its height from its top left
// (0 to 1, the border included), as the cell of a screen of this width it fell on; none on the
// border or outside. However the picture is shown, stretched or shrunk, the fractions are the same.
std::optional<RawKey> clickOnPicture(double across, double down, int screenWidth);

}  // namespace numcross
