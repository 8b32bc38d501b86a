// The program's entry: start-up, the function keys, the phases in their order, and quitting.
#pragma once

#include "game/game.h"

namespace numcross {

[[noreturn]] void runProgram(Game& game);
[[noreturn]] void quitProgram(Game& game);

// Builds the puzzle as a game would (the same draws, the same starter) with nothing to show it,
// then prints it: the batch printout.
void printWithoutPlaying(Game& game);

}  // namespace numcross
