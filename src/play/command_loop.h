// SPDX-License-Identifier: MIT
// The command loop of play: the list cursor over the panel, the number readout, and N to pick.
#pragma once

#include "game/game.h"
#include "numberlist/slots.h"
#include "play/list_cursor.h"

namespace numcross {

[[noreturn]] void runCommandLoop(Game& game);

void showNumberUnderCursor(Game& game);

}  // namespace numcross
