// The list cursor's moves over the slots of the number list panel.
#pragma once

#include "game/game.h"

namespace numcross {

// Every move wraps: up and down inside the panel column, left and right round the row, whose
// last slot is in the fourth panel column on the rows it reaches and in the third below them.
void moveListCursorUp(Game& game);
void moveListCursorDown(Game& game);
void moveListCursorLeft(Game& game);
void moveListCursorRight(Game& game);

}  // namespace numcross
