// SPDX-License-Identifier: MIT
// Picking a number from the list, the placement key loop, and the guess line.
#pragma once

#include "game/game.h"

namespace numcross {

void pickNumber(Game& game);
void showGuesses(Game& game);

}  // namespace numcross
