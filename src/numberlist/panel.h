// SPDX-License-Identifier: MIT
// The number list panel: all numbers in four panel columns, cyan while unused, magenta once used.
#pragma once

#include "game/game.h"
#include "numberlist/slots.h"

namespace numcross {

void showNumberList(Game& game);
void redrawNumberList(Game& game, int lastIndex);

}  // namespace numcross
