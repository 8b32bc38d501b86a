// SPDX-License-Identifier: MIT
// Reading a screen back from a picture shown smaller than its dots: each cell must be nearest to
// its own glyph among all 256, every glyph shrunk by area averaging where that cell stands.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "base/screen.h"
#include "render/font.h"
#include "render/palette.h"
#include "render/picture.h"
#include "render/renderer.h"

namespace numcross::testing {

// The picture scaled for the eye to this size, as a display shows it.
inline Picture scaleToShow(const Picture& picture, int width, int height) {
    Picture scaled(std::max(width, 0), std::max(height, 0));
    numcross::scaleToShow(picture, scaled);
    return scaled;
}

// A cell's dots, a line of nine bits each (bit 8 the leftmost), as the renderer draws them.
using GlyphDots = std::array<std::uint16_t, cellLines>;

// The dots of every character, read from one picture of all 256 in white on black at 80 columns.
inline std::array<GlyphDots, 256> allGlyphDots(const Font& font) {
    Screen screen;
    screen.width = 80;
    screen.cursorVisible = false;
    for (int c = 0; c < 256; ++c) screen.at(c / 80 + 1, c % 80 + 1) = {static_cast<unsigned char>(c), 15, 0};
    Picture picture = renderScreen(screen, font, 0);
    std::array<GlyphDots, 256> dots{};
    for (int c = 0; c < 256; ++c) {
        int left = borderDots + (c % 80) * cellDots, top = borderLines + (c / 80) * cellLines;
        for (int line = 0; line < cellLines; ++line)
            for (int dot = 0; dot < cellDots; ++dot)
                if (picture.at(left + dot, top + line).red != 0) dots[c][line] |= 1u << (cellDots - 1 - dot);
    }
    return dots;
}

// The cells of `screen` that `shown` misreads, where `shown` holds the screen's picture (drawn at
// `frame`, which must show no cursor) scaled into `where`, smaller than the picture both ways.
// For each cell the shown pixels it touches are compared with what every glyph would give there:
// the picture's mean over each pixel's area, the cell's dots replaced by the glyph's in the cell's
// colours. A cell reads right when its own glyph is strictly nearest; glyphs whose dots look the
// same in those colours count as one.
inline std::vector<std::string> misreadCells(const Screen& screen, const Font& font, Frame frame, const Picture& shown,
                                             Rect where) {
    Picture source = renderScreen(screen, font, frame);
    std::array<GlyphDots, 256> glyphs = allGlyphDots(font);
    const double sx = static_cast<double>(source.width) / where.width;  // source pixels a shown pixel spans
    const double sy = static_cast<double>(source.height) / where.height;
    int dotWidth = 80 / screen.width;
    int cellWidth = cellDots * dotWidth;
    std::vector<std::string> misread;
    if (sx <= 1 || sy <= 1) return {"the picture is not shown smaller than its dots"};
    auto shared = [](double a0, double a1, double b0, double b1) {
        return std::max(0.0, std::min(a1, b1) - std::max(a0, b0));
    };

    for (int row = 1; row <= Screen::rows; ++row) {
        for (int column = 1; column <= screen.width; ++column) {
            const Cell& cell = screen.at(row, column);
            Rgb ink = textPalette[shownForeground(cell.foreground)],
                paper = textPalette[shownBackground(cell.background)];
            int left = borderDots + (column - 1) * cellWidth, top = borderLines + (row - 1) * cellLines;
            int x0 = static_cast<int>(std::floor(left / sx)), x1 = static_cast<int>(std::ceil((left + cellWidth) / sx));
            int y0 = static_cast<int>(std::floor(top / sy)), y1 = static_cast<int>(std::ceil((top + cellLines) / sy));

            // For each shown pixel: the part of its mean from outside the cell, and the weight of
            // each of the cell's dots in it.
            struct Pixel {
                double outside[3] = {0, 0, 0};
                double cellWeight = 0;
                struct Dot {
                    int line, dot;
                    double weight;
                };
                std::vector<Dot> dots;  // the cell's dots it covers
                Rgb shown;
            };
            std::vector<Pixel> pixels;
            for (int y = y0; y < y1; ++y) {
                for (int x = x0; x < x1; ++x) {
                    Pixel p;
                    p.shown = shown.at(where.x + x, where.y + y);
                    for (int v = static_cast<int>(std::floor(y * sy));
                         v < std::min(source.height, static_cast<int>(std::ceil((y + 1) * sy))); ++v) {
                        double wy = shared(y * sy, (y + 1) * sy, v, v + 1);
                        for (int u = static_cast<int>(std::floor(x * sx));
                             u < std::min(source.width, static_cast<int>(std::ceil((x + 1) * sx))); ++u) {
                            double w = wy * shared(x * sx, (x + 1) * sx, u, u + 1) / (sx * sy);
                            if (w == 0) continue;
                            if (u >= left && u < left + cellWidth && v >= top && v < top + cellLines) {
                                p.dots.push_back({v - top, (u - left) / dotWidth, w});
                                p.cellWeight += w;
                            } else {
                                Rgb c = source.at(u, v);
                                p.outside[0] += w * c.red, p.outside[1] += w * c.green, p.outside[2] += w * c.blue;
                            }
                        }
                    }
                    pixels.push_back(p);
                }
            }
            auto looks = [&](const GlyphDots& dots) { return ink == paper ? GlyphDots{} : dots; };
            auto distance = [&](const GlyphDots& dots) {
                double sum = 0;
                for (const Pixel& p : pixels) {
                    double inked = 0;
                    for (const Pixel::Dot& d : p.dots)
                        if ((dots[d.line] >> (cellDots - 1 - d.dot)) & 1) inked += d.weight;
                    double papered = p.cellWeight - inked;
                    double want[3] = {p.outside[0] + inked * ink.red + papered * paper.red,
                                      p.outside[1] + inked * ink.green + papered * paper.green,
                                      p.outside[2] + inked * ink.blue + papered * paper.blue};
                    double got[3] = {static_cast<double>(p.shown.red), static_cast<double>(p.shown.green),
                                     static_cast<double>(p.shown.blue)};
                    for (int c = 0; c < 3; ++c) sum += (got[c] - want[c]) * (got[c] - want[c]);
                }
                return sum;
            };
            const GlyphDots& own = glyphs[cell.character];
            double ownDistance = distance(own);
            int nearest = -1;
            double nearestDistance = 0;
            std::vector<GlyphDots> tried{looks(own)};
            for (int c = 0; c < 256; ++c) {
                if (std::find(tried.begin(), tried.end(), looks(glyphs[c])) != tried.end()) continue;
                tried.push_back(looks(glyphs[c]));
                double d = distance(glyphs[c]);
                if (nearest < 0 || d < nearestDistance) nearest = c, nearestDistance = d;
            }
            if (nearest >= 0 && nearestDistance <= ownDistance) {
                char text[120];
                std::snprintf(text, sizeof text, "row %d, column %d: 0x%02X reads as 0x%02X (%.0f against %.0f)", row,
                              column, cell.character, nearest, nearestDistance, ownDistance);
                misread.push_back(text);
            }
        }
    }
    return misread;
}

}  // namespace numcross::testing
