// The number list panel: all numbers in four panel columns, cyan while unused, magenta once used.
#pragma once

#include "numberlist/slots.h"
#include "shell/game.h"

namespace numcross {

void showNumberList(Game& game);
void redrawNumberList(Game& game, int lastIndex);

}  // namespace numcross
