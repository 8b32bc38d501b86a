// SPDX-License-Identifier: MIT
// The terminal's parts that need no terminal: where the screen stands in a terminal of each size.
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>

namespace numcross {

// GoogleTest finds PrintTo through the namespace of the argument's type, so it must stand in
// numcross.
void PrintTo(const TerminalLayout& layout, std::ostream* out) {
    *out << "{top " << layout.top << ", left " << layout.left << ", cell width " << layout.cellWidth
         << (layout.tooSmall ? ", too small}" : "}");
}

}  // namespace numcross

namespace numcross::testing {
namespace {

TEST(TerminalLayout, WhereTheScreenStands) {
    constexpr TerminalLayout tooSmall{0, 0, 1, true, false};
    struct Case {
        int columns, rows, screenWidth;
        TerminalLayout layout;
    } cases[] = {
        {80, 25, 40, {0, 0, 2, false}},     // exactly fits
        {80, 25, 80, {0, 0, 1, false}},     // exactly fits
        {200, 50, 40, {12, 60, 2, false}},  // centred
        {200, 50, 80, {12, 60, 1, false}},  // centred
        {81, 26, 40, {0, 0, 2, false}},     // the odd cell over is left at the right and the bottom
        {60, 25, 40, {0, 10, 1, false}},    // narrower than 80: one terminal cell a screen cell
        {79, 25, 40, {0, 19, 1, false}},
        {40, 25, 40, {0, 0, 1, false}},
        {60, 25, 80, tooSmall},
        {39, 25, 40, tooSmall},
        {80, 24, 40, {0, 0, 2, false, true}},  // the blank row 2 left out
        {80, 24, 80, {0, 0, 1, false, true}},
        {40, 24, 40, {0, 0, 1, false, true}},
        {80, 23, 40, tooSmall},
        {10, 3, 40, tooSmall},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(layoutFor(c.columns, c.rows, c.screenWidth), c.layout)
            << c.screenWidth << "-column screen in " << c.columns << " x " << c.rows;
    }
}

TEST(TerminalLayout, CellsAndCursorInTerminalCoordinates) {
    TerminalLayout doubled = layoutFor(200, 50, 40);
    EXPECT_EQ(doubled.row(1), 12);
    EXPECT_EQ(doubled.row(25), 36);
    EXPECT_EQ(doubled.screenRow(36), 25);
    EXPECT_EQ(doubled.screenRow(37), std::nullopt);
    EXPECT_EQ(doubled.column(1), 60);
    EXPECT_EQ(doubled.column(40), 138);  // the first of the last cell's two; 139 is its blank half
    TerminalLayout single = layoutFor(60, 25, 40);
    EXPECT_EQ(single.column(40), 49);
}

}  // namespace
}  // namespace numcross::testing
