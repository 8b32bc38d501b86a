// SPDX-License-Identifier: MIT
// The starter number: one down run of a random column, revealed on the board before play.
#pragma once

#include <array>

#include "game/game.h"

namespace numcross {

struct StarterRun {
    int firstRow;
    int lastRow;
};

// For each grid column, the down run that is revealed when that column is drawn (column 1 first).
inline constexpr std::array<StarterRun, 15> StarterRunTable{{
    {11, 15},
    {6, 9},
    {1, 4},
    {10, 15},
    {4, 7},
    {2, 6},
    {13, 15},
    {1, 3},
    {1, 3},
    {10, 14},
    {4, 7},
    {1, 6},
    {7, 10},
    {12, 15},
    {13, 15},
}};

inline constexpr const char* commandLegend = " CURSORS N=PICK#        A=ACROSS D=DOWN";

void makeStarter(Game& game);
void revealStarter(Game& game);

}  // namespace numcross
