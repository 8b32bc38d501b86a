// SPDX-License-Identifier: MIT
#include "base/screen.h"

namespace numcross {

std::string Screen::text(int row, int column, int length) const {
    // A negative length reads to the row's end: at width 80, column 71 gives 10 characters.
    if (length < 0) length = width - column + 1;
    std::string out;
    for (int c = column; c < column + length && c <= width; ++c) out += static_cast<char>(cells[row][c].character);
    return out;
}

}  // namespace numcross
