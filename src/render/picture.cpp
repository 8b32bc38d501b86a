#include "render/picture.h"

#include <algorithm>
#include <cstring>

namespace numcross {

namespace {

// Scales the picture into the rectangle of a larger picture.
void drawScaled(const Picture& from, Picture& to, Rect where) {
    std::vector<int> sourceX(static_cast<std::size_t>(where.width));
    for (int x = 0; x < where.width; ++x) {
        sourceX[x] = static_cast<int>((2LL * x + 1) * from.width / (2LL * where.width));
    }
    for (int y = 0; y < where.height; ++y) {
        int sy = static_cast<int>((2LL * y + 1) * from.height / (2LL * where.height));
        const std::uint8_t* sourceRow = &from.rgba[static_cast<std::size_t>(sy) * from.width * 4];
        std::uint8_t* row = &to.rgba[(static_cast<std::size_t>(where.y + y) * to.width + where.x) * 4];
        for (int x = 0; x < where.width; ++x) std::memcpy(row + x * 4, sourceRow + sourceX[x] * 4, 4);
    }
}

void fillBlack(Picture& picture) {
    for (std::size_t i = 0; i < picture.rgba.size(); i += 4) {
        picture.rgba[i] = picture.rgba[i + 1] = picture.rgba[i + 2] = 0;
        picture.rgba[i + 3] = 255;
    }
}

}  // namespace

Rect fitFourByThree(int windowWidth, int windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {};
    long long w = windowWidth, h = windowHeight;
    long long width = std::min(w, h * 4 / 3);
    long long height = width * 3 / 4;
    return {static_cast<int>((w - width) / 2), static_cast<int>((h - height) / 2), static_cast<int>(width),
            static_cast<int>(height)};
}

Picture scaleNearest(const Picture& picture, int width, int height) {
    Picture scaled(std::max(width, 0), std::max(height, 0));
    if (picture.width > 0 && picture.height > 0) drawScaled(picture, scaled, {0, 0, scaled.width, scaled.height});
    return scaled;
}

Picture letterboxed(const Picture& picture, int windowWidth, int windowHeight) {
    Picture window(std::max(windowWidth, 0), std::max(windowHeight, 0));
    fillBlack(window);
    Rect where = fitFourByThree(windowWidth, windowHeight);
    if (picture.width > 0 && picture.height > 0) drawScaled(picture, window, where);
    return window;
}

}  // namespace numcross
