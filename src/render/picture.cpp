// SPDX-License-Identifier: MIT
#include "render/picture.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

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

// How one axis of the shown picture takes its source: for each shown pixel, the source pixels it
// takes with their weights, which add up to the source's length for every shown pixel.
struct Taps {
    struct Tap {
        int source;
        std::uint32_t weight;
    };
    std::vector<std::size_t> first;  // shown pixel begin + i takes taps[first[i]] up to taps[first[i + 1]]
    std::vector<Tap> taps;
    std::uint32_t total = 0;
};

// The taps of shown pixels [begin, end) only: a part costs what it shows, not the whole axis.
Taps tapsFor(int sourceLength, int shownLength, int begin, int end) {
    Taps t;
    auto s = static_cast<std::int64_t>(sourceLength), d = static_cast<std::int64_t>(shownLength);
    t.total = static_cast<std::uint32_t>(s);
    t.first.reserve(static_cast<std::size_t>(end - begin) + 1);
    for (std::int64_t i = begin; i < end; ++i) {
        t.first.push_back(t.taps.size());
        if (d >= s) {
            // Growing: the source pixel under the shown pixel's centre.
            t.taps.push_back({static_cast<int>((2 * i + 1) * s / (2 * d)), t.total});
            continue;
        }
        // Shrinking: in units of 1 / d of a source pixel, shown pixel i covers [i s, (i + 1) s) and
        // source pixel j covers [j d, (j + 1) d); each weighs by the length they share.
        std::int64_t from = i * s, to = (i + 1) * s;
        for (std::int64_t j = from / d; j * d < to; ++j) {
            std::int64_t shared = std::min(to, (j + 1) * d) - std::max(from, j * d);
            if (shared > 0) t.taps.push_back({static_cast<int>(j), static_cast<std::uint32_t>(shared)});
        }
    }
    t.first.push_back(t.taps.size());
    return t;
}

// Scales the whole of `from` into the rectangle `where` of `to`, drawing only the pixels of `part`
// (inside `where`), in whole numbers: a sum of 255 times both sources' lengths stays well inside
// 32 bits for any screen. A pixel comes out the same whatever part it is drawn in. Each source row
// is asked for the columns the part takes, and the rows in order.
void drawForTheEye(const DrawnRows& from, Picture& to, Rect where, Rect part) {
    if (part.width <= 0 || part.height <= 0) return;
    auto shownRow = [&](int y) { return &to.rgba[(static_cast<std::size_t>(y) * to.width + part.x) * 4]; };
    int firstColumn = part.x - where.x, firstRow = part.y - where.y;
    if (from.width == where.width && from.height == where.height) {
        for (int y = part.y; y < part.y + part.height; ++y)
            std::memcpy(shownRow(y), from.row(y - where.y, firstColumn, firstColumn + part.width) + firstColumn * 4,
                        static_cast<std::size_t>(part.width) * 4);
        return;
    }
    Taps across = tapsFor(from.width, where.width, firstColumn, firstColumn + part.width);
    Taps down = tapsFor(from.height, where.height, firstRow, firstRow + part.height);
    auto columns = static_cast<std::size_t>(part.width);
    // The source columns the part takes.
    int left = across.taps[across.first[0]].source;
    int right = across.taps[across.first[columns] - 1].source + 1;
    if (where.width >= from.width && where.height >= from.height) {
        // Growing both ways: one tap a pixel, the source pixel itself.
        for (int y = 0; y < part.height; ++y) {
            const std::uint8_t* source = from.row(down.taps[down.first[y]].source, left, right);
            std::uint8_t* shown = shownRow(part.y + y);
            for (std::size_t x = 0; x < columns; ++x)
                std::memcpy(shown + x * 4, source + across.taps[across.first[x]].source * 4, 4);
        }
        return;
    }
    // The source rows the part's pixels take, each scaled across first.
    int top = down.taps[down.first[0]].source;
    int bottom = down.taps[down.first[part.height] - 1].source;
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(bottom - top + 1) * columns * 3);
    for (int y = top; y <= bottom; ++y) {
        const std::uint8_t* source = from.row(y, left, right);
        std::uint32_t* row = &rows[static_cast<std::size_t>(y - top) * columns * 3];
        for (std::size_t x = 0; x < columns; ++x) {
            std::uint32_t r = 0, g = 0, b = 0;
            for (std::size_t k = across.first[x]; k < across.first[x + 1]; ++k) {
                const std::uint8_t* p = source + across.taps[k].source * 4;
                std::uint32_t w = across.taps[k].weight;
                r += w * p[0], g += w * p[1], b += w * p[2];
            }
            row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
        }
    }
    std::uint64_t total = static_cast<std::uint64_t>(across.total) * down.total;
    for (int y = 0; y < part.height; ++y) {
        std::uint8_t* shown = shownRow(part.y + y);
        for (std::size_t x = 0; x < columns; ++x) {
            std::uint64_t sum[3] = {0, 0, 0};
            for (std::size_t k = down.first[y]; k < down.first[y + 1]; ++k) {
                const std::uint32_t* row =
                    &rows[(static_cast<std::size_t>(down.taps[k].source - top) * columns + x) * 3];
                std::uint64_t w = down.taps[k].weight;
                sum[0] += w * row[0], sum[1] += w * row[1], sum[2] += w * row[2];
            }
            for (int c = 0; c < 3; ++c) shown[x * 4 + c] = static_cast<std::uint8_t>((sum[c] + total / 2) / total);
            shown[x * 4 + 3] = 255;
        }
    }
}

// A whole picture, read as rows.
DrawnRows rowsOf(const Picture& picture) {
    return {picture.width, picture.height,
            [&picture](int y, int, int) { return &picture.rgba[static_cast<std::size_t>(y) * picture.width * 4]; }};
}

void drawForTheEye(const Picture& from, Picture& to, Rect where, Rect part) {
    drawForTheEye(rowsOf(from), to, where, part);
}

void drawForTheEye(const Picture& from, Picture& to, Rect where) { drawForTheEye(from, to, where, where); }

// The shown pixels along one axis that take any of the source's [first, end). Shrinking, pixel i
// covers [i s / d, (i + 1) s / d); growing, it takes the source under its centre, (2 i + 1) s / 2 d.
// Either way those from first d / s down to end d / s up are all of them.
std::pair<int, int> shownSpan(int sourceLength, int shownLength, int first, int end) {
    auto s = static_cast<std::int64_t>(sourceLength), d = static_cast<std::int64_t>(shownLength);
    auto from = static_cast<int>(std::clamp<std::int64_t>(first * d / s, 0, d));
    auto to = static_cast<int>(std::clamp<std::int64_t>((end * d + s - 1) / s, from, d));
    return {from, to};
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

void scaleToShow(const Picture& from, Picture& to) {
    if (from.width > 0 && from.height > 0 && to.width > 0 && to.height > 0)
        drawForTheEye(from, to, {0, 0, to.width, to.height});
}

Rect drawnSize(const Picture& picture, int shownWidth, int shownHeight) {
    // A picture not shown at all (a page's hidden canvas) is drawn at its own size.
    return {0, 0, shownWidth > 0 ? std::min(shownWidth, picture.width) : picture.width,
            shownHeight > 0 ? std::min(shownHeight, picture.height) : picture.height};
}

void scaleToShow(const DrawnRows& from, Picture& to, Rect where, Rect part) {
    if (from.width <= 0 || from.height <= 0 || where.width <= 0 || where.height <= 0) return;
    int left = std::max({part.x, where.x, 0}), top = std::max({part.y, where.y, 0});
    int right = std::min({part.x + part.width, where.x + where.width, to.width});
    int bottom = std::min({part.y + part.height, where.y + where.height, to.height});
    if (right > left && bottom > top) drawForTheEye(from, to, where, {left, top, right - left, bottom - top});
}

void scaleToShow(const Picture& from, Picture& to, Rect where, Rect part) {
    scaleToShow(rowsOf(from), to, where, part);
}

Rect shownPart(const DrawnRows& from, Rect where, Rect source) {
    if (from.width <= 0 || from.height <= 0 || where.width <= 0 || where.height <= 0) return {};
    auto [left, right] = shownSpan(from.width, where.width, source.x, source.x + source.width);
    auto [top, bottom] = shownSpan(from.height, where.height, source.y, source.y + source.height);
    return {where.x + left, where.y + top, right - left, bottom - top};
}

Rect shownPart(const Picture& from, Rect where, Rect source) { return shownPart(rowsOf(from), where, source); }

Picture letterboxed(const Picture& picture, int windowWidth, int windowHeight) {
    Picture window(std::max(windowWidth, 0), std::max(windowHeight, 0));
    fillBlack(window);
    Rect where = fitFourByThree(windowWidth, windowHeight);
    if (picture.width > 0 && picture.height > 0 && where.width > 0 && where.height > 0)
        drawForTheEye(picture, window, where);
    return window;
}

}  // namespace numcross
