// SPDX-License-Identifier: MIT
#include "base/cp437.h"

namespace numcross {

namespace {

// A row of sixteen per line, as the code page is usually charted.
constexpr std::u32string_view controlGlyphs =
    U" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼"
    U"►◄↕‼¶§▬↨↑↓→←∟↔▲▼";

// Indexed from byte 0x80: 0x9B is index 27, the twelfth character of the second row, ¢. The last
// entry is written as an escape because a no-break space cannot be told from a blank here.
constexpr std::u32string_view upperHalf =
    U"ÇüéâäàåçêëèïîìÄÅ"
    U"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    U"áíóúñÑªº¿⌐¬½¼¡«»"
    U"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    U"└┴┬├─┼╞╟╚╔╩╦╠═╬╧"
    U"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    U"αßΓπΣσµτΦΘΩδ∞φε∩"
    U"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// cp437ToUnicode() indexes both tables without a bounds check, so a character lost or added in an
// edit has to stop the build.
static_assert(controlGlyphs.size() == 32 && upperHalf.size() == 128);

}  // namespace

char32_t cp437ToUnicode(unsigned char c) {
    if (c < 0x20) return controlGlyphs[c];
    if (c < 0x7F) return c;
    if (c == 0x7F) return U'⌂';
    return upperHalf[c - 0x80];
}

std::uint8_t encodeUtf8(char32_t c, char* out) {
    if (c < 0x80) {
        out[0] = static_cast<char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<char>(0xC0 | (c >> 6));
        out[1] = static_cast<char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (c >> 12));
        out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (c >> 18));
    out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (c & 0x3F));
    return 4;
}

std::string cp437ToUtf8(std::string_view bytes) {
    std::string out;
    // Three bytes per character is enough, since every character in the tables lies below U+10000.
    out.reserve(bytes.size() * 3);
    char encoded[4];
    // The cast matters where char is signed: byte 0x80 would otherwise be negative.
    for (char c : bytes) out.append(encoded, encodeUtf8(cp437ToUnicode(static_cast<unsigned char>(c)), encoded));
    return out;
}

// Unlike cp437ToUtf8(), control codes keep their function: 0x0A stays a line feed instead of
// becoming ◙.
void appendPrintoutText(std::string& out, unsigned char byte) {
    if (byte == '\r') return;
    if (byte < 0x80) {
        out += static_cast<char>(byte);
        return;
    }
    char encoded[4];
    out.append(encoded, encodeUtf8(cp437ToUnicode(byte), encoded));
}

}  // namespace numcross
