// The printed puzzle of F5: the empty grid with the starter's digits, the numbers, the solution.
#pragma once

#include "shell/game.h"

namespace numcross {

void printPuzzle(Game& game);
void printGrid(Game& game);
void printNumberTable(Game& game);

}  // namespace numcross
