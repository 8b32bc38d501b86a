// SPDX-License-Identifier: MIT
// Code page 437, the character set of the PC text screen, as Unicode for drawing on a terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace numcross {

// Every byte has a glyph: the control codes show as the PC's symbols, NUL as a blank.
char32_t cp437ToUnicode(unsigned char c);

// A character in UTF-8, into out (room for 4 bytes): how many bytes it took.
std::uint8_t encodeUtf8(char32_t c, char* out);

std::string cp437ToUtf8(std::string_view bytes);

// A printout's byte as text for a person, appended to out: code page 437 in UTF-8, its ASCII half
// as it is (as iconv gives it), CR dropped so that lines end LF.
void appendPrintoutText(std::string& out, unsigned char byte);

}  // namespace numcross
