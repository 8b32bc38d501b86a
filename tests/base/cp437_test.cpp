// SPDX-License-Identifier: MIT
// The code page 437 glyphs: each byte's character and text written as UTF-8.
#include "base/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace numcross::testing {
namespace {

// Checks single bytes against known characters, then all 256 for distinct glyphs, then whole
// strings as UTF-8.
TEST(Cp437, SampleGlyphs) {
    struct Case {
        unsigned char code;
        char32_t glyph;
    } cases[] = {
        {0x00, U' '}, {0x01, U'☺'}, {0x0F, U'☼'}, {0x1F, U'▼'}, {'A', U'A'},  {'~', U'~'},  {0x7F, U'⌂'},
        {0x80, U'Ç'}, {0x9F, U'ƒ'}, {0xB0, U'░'}, {179, U'│'},  {196, U'─'},  {197, U'┼'},  {201, U'╔'},
        {205, U'═'},  {218, U'┌'},  {219, U'█'},  {0xE1, U'ß'}, {0xE3, U'π'}, {0xFE, U'■'}, {0xFF, U'\u00A0'},
    };
    // The cast prints the code as a number; an unsigned char would print as a character.
    for (const Case& c : cases) EXPECT_EQ(cp437ToUnicode(c.code), c.glyph) << "code " << static_cast<int>(c.code);
}

TEST(Cp437, EveryByteHasItsOwnGlyphButNulIsABlank) {
    std::set<char32_t> glyphs;
    // The counter is an int because an unsigned char would wrap from 255 to 0 and never end the
    // loop.
    for (int code = 0; code < 256; ++code) glyphs.insert(cp437ToUnicode(static_cast<unsigned char>(code)));
    EXPECT_EQ(glyphs.size(), 255u);  // only NUL and space share one
}

TEST(Cp437, Utf8Text) {
    EXPECT_EQ(cp437ToUtf8("\xC9\xCD\xBB"), "╔═╗");
    EXPECT_EQ(cp437ToUtf8("A\x01 \x80"), "A☺ Ç");
    // The explicit length keeps the NUL, which would otherwise end the text at once.
    EXPECT_EQ(cp437ToUtf8(std::string_view("\0\xFF", 2)), " \u00A0");
    EXPECT_EQ(cp437ToUtf8(""), "");
}

}  // namespace
}  // namespace numcross::testing
