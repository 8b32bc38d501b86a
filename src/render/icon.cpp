// SPDX-License-Identifier: MIT
#include "render/icon.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string_view>

#include "render/renderer.h"

namespace numcross {

namespace {

// Placed digits yellow on cyan, open cells cyan with the cursor in one, black squares brown.
constexpr std::string_view corner[] = {"38#5", "#147", "62# ", "9#1 "};
// Each pair is the foreground and the background, in the order a screen cell takes them; a black
// square is written as a space, so its second number gives its look.
constexpr unsigned char placedDigit[] = {14, 3}, openCell[] = {0, 3}, blackSquare[] = {15, 14};
// Counted from 1, as on the screen: the last character of "62# ", which is an open cell.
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
    // At frame 0 the cursor is in the shown half of its blink, so the icon has it at every
    // drawing.
    return renderScreen(screen, font, 0);
}

}  // namespace

// Cuts the sixteen cells out of the full screen picture, skipping its border, and pastes them over
// a black square. The cells take 72 x 64 dots, so 4 black lines are left above and 4 below.
Picture renderIcon(const Font& font) {
    Picture picture = renderCorner(font);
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

namespace {

// The corner's first cells, `cells` by `cells`, each without its ninth dot column, on a black
// square of `size` dots.
Picture renderNarrowCells(const Font& font, int cells, int size) {
    Picture picture = renderCorner(font);
    constexpr int cellWidth = 2 * cellDots, narrowWidth = 2 * (cellDots - 1);
    static_assert(narrowWidth == cellLines, "a narrow cell is square");
    // The cells must fit, cells x 16 being no more than size, or the margin turns negative and the
    // copy starts outside the icon. One cell in 24 dots leaves a margin of 4; three in 48 leave
    // none.
    const int cellsSize = cells * narrowWidth, margin = (size - cellsSize) / 2;
    Picture icon(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) icon.set(x, y, textPalette[0]);
    for (int y = 0; y < cellsSize; ++y) {
        const auto* line = &picture.rgba[(static_cast<std::size_t>(borderLines + y) * pictureWidth + borderDots) * 4];
        auto* out = &icon.rgba[(static_cast<std::size_t>(margin + y) * size + margin) * 4];
        for (int cell = 0; cell < cells; ++cell) {
            // The source steps 18 dots a cell and the target 16, so the last two dots, the doubled
            // ninth column, are left behind.
            std::memcpy(out + cell * narrowWidth * 4, line + cell * cellWidth * 4, narrowWidth * 4);
        }
    }
    return icon;
}

}  // namespace

Picture renderNarrowIcon(const Font& font) {
    static_assert(4 * 2 * (cellDots - 1) == narrowIconSize && 4 * cellLines == narrowIconSize);
    return renderNarrowCells(font, 4, narrowIconSize);
}

// The test for size > 0 matters, since 0 and negative multiples also leave no remainder. 128 and
// 144 pass; 96 is a multiple of neither size and fails.
bool isIconSize(int size) {
    return size == 16 || size == 24 || size == 32 || size == 48 ||
           (size > 0 && (size % iconSize == 0 || size % narrowIconSize == 0));
}

Picture renderIconOfSize(const Font& font, int size) {
    if (!isIconSize(size)) {
        throw std::invalid_argument("no icon of " + std::to_string(size) + " dots: the sizes are 16, 24, 32, 48 and "
                                    "the multiples of " + std::to_string(iconSize) + " and of " +
                                    std::to_string(narrowIconSize));
    }
    if (size == 24) return renderNarrowCells(font, 1, 24);
    // What is left below 64 is 16, 32 or 48, which gives 1, 2 or 3 cells and no margin.
    if (size < narrowIconSize) return renderNarrowCells(font, size / cellLines, size);
    // A multiple of both sizes, such as 576, takes the 72-dot icon. The check above makes the
    // scale a whole number.
    Picture icon = size % iconSize == 0 ? renderIcon(font) : renderNarrowIcon(font);
    return icon.width == size ? icon : scaleNearest(icon, size, size);
}

std::string svgOfPicture(const Picture& picture) {
    // One path a colour, in the order the colours first come, of a run a row: "M x y h n v1 h-n z".
    std::map<std::uint32_t, std::string> runs;
    // The map sorts by colour value, so the order of first coming is kept here.
    std::vector<std::uint32_t> order;
    for (int y = 0; y < picture.height; ++y) {
        // The loop header has no step, as x jumps to the end of each run. Five dots of a colour
        // from (3, 2) become "M3 2h5v1h-5z".
        for (int x = 0; x < picture.width;) {
            Rgb colour = picture.at(x, y);
            int end = x + 1;
            while (end < picture.width && picture.at(end, y) == colour) ++end;
            std::uint32_t key = (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue;
            auto [place, added] = runs.try_emplace(key);
            if (added) order.push_back(key);
            place->second += "M" + std::to_string(x) + " " + std::to_string(y) + "h" + std::to_string(end - x) +
                             "v1h-" + std::to_string(end - x) + "z";
            x = end;
        }
    }
    std::string size = std::to_string(picture.width) + "\" height=\"" + std::to_string(picture.height);
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + size + "\" viewBox=\"0 0 " +
                      std::to_string(picture.width) + " " + std::to_string(picture.height) +
                      "\" shape-rendering=\"crispEdges\">\n";
    for (std::uint32_t key : order) {
        // The key has 24 bits, so "#", six digits and the closing null fill the eight bytes
        // exactly.
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%06x", static_cast<unsigned>(key));
        svg += "<path fill=\"" + std::string(colour) + "\" d=\"" + runs[key] + "\"/>\n";
    }
    return svg + "</svg>\n";
}

}  // namespace numcross
