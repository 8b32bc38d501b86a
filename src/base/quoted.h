// SPDX-License-Identifier: MIT
// Text from outside the game (a file, a name, the environment) made safe to show in a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace numcross {

// The text as it may go into a message on a terminal: unchanged where every character is a
// printable one, otherwise in double quotes with the control characters (C0, DEL, C1), the
// quotes, backslashes and bytes that are no UTF-8 written as C escapes (\e, \r, \x9b, ...).
// A text longer than `limit` characters is cut in its middle, "..." standing for what is left
// out, so that both its start and its end (a file's name) are seen.
std::string quotedText(std::string_view text, std::size_t limit = 80);

}  // namespace numcross
