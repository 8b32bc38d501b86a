// SPDX-License-Identifier: MIT
// A key as a keyboard device gives it: an ordinary character or an extended key's scan code.
#pragma once

namespace numcross {

struct RawKey {
    bool extended = false;
    unsigned char code = 0;
    // A click or tap (code scanPointer): the screen cell it fell on, row 1-25 and a column of the
    // screen's width, whatever the device's own size and scale.
    unsigned char row = 0;
    unsigned char column = 0;
    bool operator==(const RawKey&) const = default;
};

inline constexpr unsigned char scanUp = 72, scanLeft = 75, scanRight = 77, scanDown = 80;
inline constexpr unsigned char scanF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr RawKey escapeKey{false, 27};
constexpr RawKey functionKey(int n) { return {true, static_cast<unsigned char>(scanF1 + n - 1)}; }
inline constexpr unsigned char scanHome = 71, scanPageUp = 73, scanEnd = 79, scanPageDown = 81, scanInsert = 82,
                               scanDelete = 83, scanF11 = 133, scanF12 = 134;

// A press of the pointer's first button, or a tap, on a screen cell. No key of the keyboard has
// this code; the console turns it into the keys it stands for.
inline constexpr unsigned char scanPointer = 255;
inline constexpr RawKey clickAt(int row, int column) {
    return {true, scanPointer, static_cast<unsigned char>(row), static_cast<unsigned char>(column)};
}
inline constexpr bool isClick(RawKey key) { return key.extended && key.code == scanPointer; }

// Input that is no key of the PC keyboard (a sequence it never sends, a byte that is no character):
// the game never sees it, but it ends a wait for any key.
inline constexpr RawKey unknownInput{true, 0};

}  // namespace numcross
