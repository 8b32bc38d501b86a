// The answers of the puzzle in progress, reported to the console's keeper as they are given.
#pragma once

#include "game/game.h"

namespace numcross {

// Adds the answer and keeps the puzzle as it now stands; once every number is placed the puzzle
// is over and no longer kept.
void recordAnswer(Game& game, const Answer& answer);

// The puzzle is over (the solution is shown): nothing of it is kept from here on.
void stopKeeping(Game& game);

}  // namespace numcross
