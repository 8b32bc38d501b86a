// SPDX-License-Identifier: MIT
// The fixed pattern of black squares and the first phase: the title, the rulers and the empty
// board, with the Grid filled from the time of day.
#pragma once

#include <array>
#include <functional>

#include "game/game.h"

namespace numcross {

struct BlackSquare {
    int column;
    int row;
};

// In the order the game reads them.
inline constexpr std::array<BlackSquare, 44> BlackSquareTable{{
    {5, 1},   {6, 1},   {11, 1},  {5, 2},  {5, 3},  {11, 2},  {11, 3},  {1, 5},   {2, 5},  {3, 5},   {9, 4},
    {8, 5},   {7, 6},   {13, 6},  {14, 6}, {15, 6}, {8, 4},   {15, 12}, {12, 15}, {6, 7},  {12, 7},  {5, 8},
    {11, 8},  {4, 9},   {10, 9},  {4, 8},  {10, 8}, {6, 15},  {1, 10},  {2, 10},  {3, 10}, {9, 10},  {8, 11},
    {13, 11}, {14, 11}, {15, 11}, {7, 12}, {5, 13}, {11, 13}, {5, 14},  {11, 14}, {5, 15}, {10, 15}, {11, 15},
}};

BlackSquare nextBlackSquare(Game& game);
void rewindBlackSquares(Game& game);

void drawBoard(Game& game);

// What is done with a board cell (row, column) once it is painted.
using CellPainted = std::function<void(int row, int column)>;

// Every cell of the board at the board origin in the colour in force, column by column.
void paintBoardCells(Game& game, const CellPainted& painted = {});

// The 44 black squares at the board origin in the colour in force, read on from the table's
// reading position.
void paintBlackSquares(Game& game, const CellPainted& painted = {});

}  // namespace numcross
