// SPDX-License-Identifier: MIT
#include "base/cp437.h"

namespace numcross {

namespace {

// A row of sixteen per line, as the code page is usually charted.
constexpr std::u32string_view controlGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

constexpr std::u32string_view upperHalf =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// cp437ToUnicode indexes both tables without a bounds check, so a glyph lost or added in an edit
// has to stop the build here.
static_assert(controlGlyphs.size() == 32 && upperHalf.size() == 128);

// The lead byte carries the top bits and each following byte six more: U+2592 takes the three-byte
// branch and becomes E2 96 92.
void appendUtf8(std::string& out, char32_t c) {
    auto byte = [&out](char32_t b) { out += static_cast<char>(b); };
    if (c < 0x80) {
        byte(c);
    } else if (c < 0x800) {
        byte(0xC0 | (c >> 6));
        byte(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte(0xE0 | (c >> 12));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    } else {
        byte(0xF0 | (c >> 18));
        byte(0x80 | ((c >> 12) & 0x3F));
        byte(0x80 | ((c >> 6) & 0x3F));
        byte(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t cp437ToUnicode(unsigned char c) {
    if (c < 0x20) return controlGlyphs[c];
    if (c < 0x7F) return c;
    if (c == 0x7F) return U'⌂';
    // Byte 0xE1 gives index 0x61, the second glyph of the seventh row, ß.
    return upperHalf[c - 0x80];
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    // No glyph in the tables lies above U+FFFF, so three bytes per character is the most that can
    // be needed.
    out.reserve(bytes.size() * 3);
    for (char c : bytes) appendUtf8(out, cp437ToUnicode(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace numcross
