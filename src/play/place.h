// SPDX-License-Identifier: MIT
// The placement cursor on the board and the across and down placements with their answers.
#pragma once

#include "game/game.h"

namespace numcross {

void moveBoardCursorUp(Game& game);
void moveBoardCursorDown(Game& game);
void moveBoardCursorLeft(Game& game);
void moveBoardCursorRight(Game& game);

void placeAcross(Game& game);
void placeDown(Game& game);

}  // namespace numcross
