// SPDX-License-Identifier: MIT
// How the play loops read a key text: letters by the first character only, in either case.
#pragma once

#include <string>

#include "base/keys.h"
#include "game/game.h"

namespace numcross {

inline bool startsWithLetter(const std::string& keyText, char upper) {
    return !keyText.empty() && (keyText.front() == upper || keyText.front() == upper + ('a' - 'A'));
}

// The four moves of a cursor, by its keys.
struct CursorMoves {
    void (*up)(Game&);
    void (*left)(Game&);
    void (*right)(Game&);
    void (*down)(Game&);
};

// Makes the move of the cursor key that a key text names (the key code is its last character);
// false, and nothing moved, for any other key.
inline bool moveByCursorKey(Game& game, const std::string& keyText, const CursorMoves& moves) {
    if (keyText.size() < 2) return false;  // "H", "K", "M", "P" are not arrows
    switch (static_cast<unsigned char>(keyText.back())) {
        case scanUp: moves.up(game); return true;
        case scanLeft: moves.left(game); return true;
        case scanRight: moves.right(game); return true;
        case scanDown: moves.down(game); return true;
        default: return false;
    }
}

}  // namespace numcross
