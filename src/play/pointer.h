// SPDX-License-Identifier: MIT
// Play by pointer and touch: what a click or tap on a cell of the screen stands for, as the keys
// of the game that would do the same, so that a click ends in the state those keys give.
#pragma once

#include <optional>
#include <vector>

#include "base/keys.h"
#include "base/screen.h"
#include "game/game.h"

namespace numcross {

// The label under a screen cell that acts as its key: "F1-DISPLAY SOLUTION", "F5-PRINT PUZZLE",
// "F9-QUIT", "N=PICK#", "A=ACROSS" and "D=DOWN", wherever the screen shows them.
std::optional<RawKey> labelKeyAt(const Screen& screen, int row, int column);

// The keys a click on a screen cell stands for in the state of play: on a number list entry, the
// cursor keys to it and N where it is still to place; while a number is picked, the cursor keys
// to a board cell, N on the picked entry, or N and then the keys of a click on another entry.
// Nothing anywhere else.
std::vector<RawKey> keysForClick(const Game& game, int row, int column);

// Tells the game's console what its clicks stand for.
void installPointerMap(Game& game);

}  // namespace numcross
