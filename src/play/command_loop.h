// The command loop of play: the list cursor over the panel, the number readout, and N to pick.
#pragma once

#include "shell/game.h"

namespace numcross {

[[noreturn]] void runCommandLoop(Game& game);

void moveListCursorUp(Game& game);
void moveListCursorDown(Game& game);
void moveListCursorLeft(Game& game);
void moveListCursorRight(Game& game);
void showNumberUnderCursor(Game& game);

// The entry whose slot the list cursor stands on.
int entryAtListSlot(int row, int column);

}  // namespace numcross
