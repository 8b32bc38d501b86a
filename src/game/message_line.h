// SPDX-License-Identifier: MIT
// The message line under the number list, where play gives its answers.
#pragma once

#include <string_view>

#include "console/console.h"

namespace numcross {

// Shows text on the message line in the colour in force; the screen cursor stays behind it.
void showMessage(Console& con, std::string_view text);
// Blanks all 19 columns of the message line in the colour in force.
void clearMessage(Console& con);

}  // namespace numcross
