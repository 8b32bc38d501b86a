// SPDX-License-Identifier: MIT
// The terminal's parts that need no terminal: the code page 437 glyphs, where the screen stands
// in a terminal of each size, and Escape then a digit.
#include "terminal/terminal.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/cp437.h"
#include "raw_key_printer.h"

namespace numcross {

void PrintTo(const TerminalLayout& layout, std::ostream* out) {
    *out << "{top " << layout.top << ", left " << layout.left << ", cell width " << layout.cellWidth
         << (layout.tooSmall ? ", too small}" : "}");
}

}  // namespace numcross

namespace numcross::testing {
namespace {

TEST(Cp437, SampleGlyphs) {
    struct Case {
        unsigned char code;
        char32_t glyph;
    } cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x0F, U'☼'}, {0x1F, U'▼'}, {'A', U'A'},  {'~', U'~'},  {0x7F, U'⌂'},
        {0x80, U'Ç'}, {0x9F, U'ƒ'}, {0xB0, U'░'}, {179, U'│'},  {196, U'─'},  {197, U'┼'},  {201, U'╔'},
        {205, U'═'},  {218, U'┌'},  {219, U'█'},  {0xE1, U'ß'}, {0xE3, U'π'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << "code " << static_cast<int>(c.code);
}

TEST(Cp437, EveryByteHasItsOwnGlyphButNulIsABlank) {
    std::set<char32_t> glyphs;
    for (int code = 0; code < 256; ++code) glyphs.insert(cp437ToUnicode(static_cast<unsigned char>(code)));
    EXPECT_EQ(glyphs.size(), 255u);  // only NUL and space share one
}

TEST(Cp437, Utf8Text) {
    EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
    EXPECT_EQ(cp437ToUtf8("A\x01 \x80"), "A☺ Ç");
    EXPECT_EQ(cp437ToUtf8(std::string_view("\0\xFF", 2)), " \u00A0");
    EXPECT_EQ(cp437ToUtf8(""), "");
}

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

TEST(EscapeFolding, KeysAfterAnEscape) {
    const RawKey up{true, scanUp};
    auto key = [](char c) { return RawKey{false, static_cast<unsigned char>(c)}; };
    struct Case {
        const char* name;
        std::vector<std::pair<std::optional<RawKey>, double>> typed;  // none: a key the game never sees
        std::vector<RawKey> delivered;
    } cases[] = {
        {"Escape 1 is F1", {{escapeKey, 0}, {key('1'), 0.1}}, {functionKey(1)}},
        {"Escape 5 is F5", {{escapeKey, 0}, {key('5'), 0.2}}, {functionKey(5)}},
        {"Escape 9 is F9", {{escapeKey, 0}, {key('9'), 0.5}}, {functionKey(9)}},
        {"another character comes as itself", {{escapeKey, 0}, {key('x'), 0.1}}, {key('x')}},
        {"other digits too", {{escapeKey, 0}, {key('2'), 0.1}}, {key('2')}},
        {"an arrow comes as itself", {{escapeKey, 0}, {up, 0.1}}, {up}},
        {"a lone Escape gives nothing", {{escapeKey, 0}}, {}},
        {"too late to fold", {{escapeKey, 0}, {key('1'), 0.6}}, {key('1')}},
        {"a second Escape starts the half second again",
         {{escapeKey, 0}, {escapeKey, 0.3}, {key('1'), 0.7}},
         {functionKey(1)}},
        {"one Escape folds one key", {{escapeKey, 0}, {key('1'), 0.1}, {key('1'), 0.2}}, {functionKey(1), key('1')}},
        {"a key the game never sees ends the Escape",
         {{escapeKey, 0}, {std::nullopt, 0.1}, {key('1'), 0.2}},
         {key('1')}},
        {"no Escape, no folding", {{key('1'), 0}, {key('9'), 0.1}}, {key('1'), key('9')}},
    };
    for (const Case& c : cases) {
        EscapeFolder folder;
        std::vector<RawKey> delivered;
        for (auto [typed, time] : c.typed) {
            if (auto out = folder.fold(typed, time)) delivered.push_back(*out);
        }
        EXPECT_EQ(delivered, c.delivered) << c.name;
    }
}

TEST(EscapeFolding, DeadlineOfAPendingEscape) {
    EscapeFolder folder;
    EXPECT_EQ(folder.deadline(), std::nullopt);
    folder.fold(escapeKey, 10);
    EXPECT_EQ(folder.deadline(), 10.5);
    EXPECT_EQ(folder.expire(10.4), std::nullopt);
    EXPECT_EQ(folder.deadline(), 10.5);
    EXPECT_EQ(folder.expire(10.6), escapeKey);  // no key came: the Escape itself, late
    EXPECT_EQ(folder.deadline(), std::nullopt);
    EXPECT_EQ(folder.expire(11), std::nullopt);
    folder.fold(escapeKey, 11);
    folder.fold(RawKey{false, 'x'}, 11.1);
    EXPECT_EQ(folder.deadline(), std::nullopt);  // the key after it used it up
}

}  // namespace
}  // namespace numcross::testing
