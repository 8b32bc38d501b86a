// SPDX-License-Identifier: MIT
// The printed puzzle of F5: the empty grid with the starter's digits, the numbers, the solution.
#pragma once

#include "game/game.h"

namespace numcross {

// Which grid printGrid prints.
enum class PrintMode {
    puzzle = 1,    // white cells empty except the starter's run, followed by the number table
    solution = 2,  // every digit
};

void printPuzzle(Game& game);
void printGrid(Game& game, PrintMode printMode);
void printNumberTable(Game& game);

}  // namespace numcross
