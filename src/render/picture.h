// An RGBA picture, and showing one at the 4:3 proportions of a monitor with sharp scaling.
#pragma once

#include <cstdint>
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

// The largest 4:3 rectangle that fits in a window of this size, centred.
Rect fitFourByThree(int windowWidth, int windowHeight);

// Nearest-neighbour scaling: every pixel takes the source pixel under its centre.
Picture scaleNearest(const Picture& picture, int width, int height);

// What a window of this size shows: the picture scaled into fitFourByThree, black around it.
Picture letterboxed(const Picture& picture, int windowWidth, int windowHeight);

}  // namespace numcross
