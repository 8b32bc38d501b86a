// SPDX-License-Identifier: MIT
#include "game/message_line.h"

namespace numcross {

namespace {

constexpr int messageRow = 24;
constexpr int messageColumn = 1;
constexpr const char* blankMessage = "                   ";  // 19 columns

}  // namespace

// Text is not padded to the line's width, so a short message leaves the end of a longer one
// standing unless clearMessage runs first.
void showMessage(Console& con, std::string_view text) {
    con.locate(messageRow, messageColumn);
    con.printText(text);
}

void clearMessage(Console& con) { showMessage(con, blankMessage); }

}  // namespace numcross
