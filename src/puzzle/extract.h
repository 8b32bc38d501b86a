// SPDX-License-Identifier: MIT
// The numbers of the puzzle: every across and down run of the Grid, sorted, with the starter's
// entry marked used.
#pragma once

#include "game/game.h"

namespace numcross {

void extractNumbers(Game& game);

}  // namespace numcross
