// SPDX-License-Identifier: MIT
#include "render/blink.h"

namespace numcross {

std::optional<Frame> nextBlinkEdge(const Screen& screen, Frame frame) {
    // Each text edge is also a cursor edge, 16 being twice 8, so the cursor's suffices. The result
    // is always later: frame 8 gives 16.
    if (screen.cursorVisible) return (frame / cursorHalfPeriod + 1) * cursorHalfPeriod;
    int width = screen.width == 40 ? 40 : 80;
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= width; ++column)
            if (blinks(screen.at(row, column).foreground)) return (frame / textHalfPeriod + 1) * textHalfPeriod;
    return std::nullopt;
}

}  // namespace numcross
