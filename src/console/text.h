// SPDX-License-Identifier: MIT
// The text operations of the console: number texts, "#" fields and the string helpers.
#pragma once

#include <string>
#include <string_view>

namespace numcross {

std::string numberText(double value);  // " 7", "-7": sign position, digits, no trailing blank
std::string rightChars(std::string_view text, int n);
std::string midChars(std::string_view text, int start, int n);  // start counts from 1
std::string repeatChar(int n, std::string_view text);
int textLength(std::string_view text);
int charCode(std::string_view text);  // 0 for the empty text
double textValue(std::string_view text);
double floorOf(double value);

// A "#" field: the value rounded to a whole number, right-aligned in as many characters as the
// format has "#"; a value too wide for it comes out as "%" and the whole number.
std::string fieldText(std::string_view format, double value);

}  // namespace numcross
