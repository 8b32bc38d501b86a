// SPDX-License-Identifier: MIT
// Code page 437, the character set of the PC text screen, as Unicode for drawing on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace numcross {

// Every byte has a glyph: the control codes show as the PC's symbols, NUL as a blank.
char32_t cp437ToUnicode(unsigned char c);

std::string cp437ToUtf8(std::string_view bytes);

}  // namespace numcross
