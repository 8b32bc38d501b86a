// SPDX-License-Identifier: MIT
// An RGBA picture, and showing one at the 4:3 proportions of a monitor: its dots sharp where it is
// shown larger than it is, averaged where it is shown smaller, so that none is lost.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "render/palette.h"

namespace numcross {

// Rows from the top, four bytes a pixel in the order red, green, blue, alpha (alpha always 255):
// the layout of SDL_PIXELFORMAT_RGBA32 and of a canvas's ImageData.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;

    Picture() = default;
    Picture(int width, int height) : width(width), height(height), rgba(static_cast<std::size_t>(width) * height * 4) {}

    Rgb at(int x, int y) const {
        const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        return {p[0], p[1], p[2]};
    }
    void set(int x, int y, Rgb c) {
        std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
        p[0] = c.red, p[1] = c.green, p[2] = c.blue, p[3] = 255;
    }
};

struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};

// A picture drawn as it is read, a row at a time, by one that keeps no whole picture: row(y,
// from, to) draws pixels [from, to) of row y (or more) and gives that row, its pixel 0 at the
// pointer and four bytes a pixel as a Picture's, until the next call.
struct DrawnRows {
    int width = 0;
    int height = 0;
    std::function<const std::uint8_t*(int y, int from, int to)> row;
};

// The largest 4:3 rectangle that fits in a window of this size, centred.
Rect fitFourByThree(int windowWidth, int windowHeight);

// Nearest-neighbour scaling: every pixel takes the source pixel under its centre.
Picture scaleNearest(const Picture& picture, int width, int height);

// Scaling for the eye, each axis on its own. Where the picture is shown smaller than it is, each
// pixel is the mean of the source pixels it covers, those at its edges by the part it covers, so
// that no row or column of dots is lost; where it is shown as large or larger, each pixel takes
// the source pixel under its centre, so that the dots stay sharp and square. Draws into `to` at
// the size it has, reusing its memory.
void scaleToShow(const Picture& from, Picture& to);

// Only the pixels of `part` (a rectangle of `to`) of `from` scaled so into the rectangle `where`
// of `to`, each the same as the whole scaling gives: a display redraws only what has changed.
void scaleToShow(const Picture& from, Picture& to, Rect where, Rect part);
void scaleToShow(const DrawnRows& from, Picture& to, Rect where, Rect part);
// The rectangle of `to` (within `where`) that the source's rectangle `source` reaches when the
// picture is scaled so into `where`: what a change there has to redraw.
Rect shownPart(const Picture& from, Rect where, Rect source);
Rect shownPart(const DrawnRows& from, Rect where, Rect source);

// The size to draw a picture at that is shown at this size: the shown size along an axis where
// the picture shrinks (drawn with scaleToShow), its own where it grows, for a display to stretch
// with nearest scaling. Either way no display has to shrink it.
Rect drawnSize(const Picture& picture, int shownWidth, int shownHeight);

// What a window of this size shows: the picture scaled into fitFourByThree with scaleToShow,
// black around it.
Picture letterboxed(const Picture& picture, int windowWidth, int windowHeight);

}  // namespace numcross
