// A key as a keyboard device gives it: an ordinary character or an extended key's scan code.
#pragma once

namespace numcross {

struct RawKey {
    bool extended = false;
    unsigned char code = 0;
    bool operator==(const RawKey&) const = default;
};

inline constexpr unsigned char scanUp = 72, scanLeft = 75, scanRight = 77, scanDown = 80;
inline constexpr unsigned char scanF1 = 59;  // F1 to F10 are 59 to 68
inline constexpr RawKey escapeKey{false, 27};
inline RawKey functionKey(int n) { return {true, static_cast<unsigned char>(scanF1 + n - 1)}; }
inline constexpr unsigned char scanHome = 71, scanPageUp = 73, scanEnd = 79, scanPageDown = 81, scanInsert = 82,
                               scanDelete = 83, scanF11 = 133, scanF12 = 134;

// Input that is no key of the PC keyboard (a sequence it never sends, a byte that is no character):
// the game never sees it, but it ends a wait for any key.
inline constexpr RawKey unknownInput{true, 0};

}  // namespace numcross
