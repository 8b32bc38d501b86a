// The state the phases share: the puzzle, the number list, the starter and play, beside the
// console that every phase and handler works through.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "console/console.h"

namespace numcross {

inline constexpr int gridSize = 15;

// 15 x 15 cells, numbered from 1: a digit 1-9 for a white cell, 0 for a black square.
class GridData {
public:
    int& operator()(int row, int column) { return cells_[row][column]; }
    int operator()(int row, int column) const { return cells_[row][column]; }
    static constexpr bool inside(int row, int column) {
        return row >= 1 && row <= gridSize && column >= 1 && column <= gridSize;
    }
    bool operator==(const GridData&) const = default;

private:
    std::array<std::array<int, gridSize + 1>, gridSize + 1> cells_{};
};

struct NumberListData {
    static constexpr int capacity = 100;
    std::array<int, capacity + 1> value{};  // entries 1 to count; entry 0 unused
    std::array<bool, capacity + 1> used{};
    int count = 0;
};

struct Game {
    explicit Game(Console& console) : console(console) {}

    Console& console;

    // The puzzle
    GridData Grid;
    int blackSquareReadingPosition = 0;  // index of the next pair of the black square table
    int boardOriginRow = 0;
    int boardOriginCol = 0;
    NumberListData NumberList;

    // The starter
    int starterColumn = 0;
    int starterFirstRow = 0;
    int starterLastRow = 0;
    int StarterValue = 0;
    bool showSolutionDigits = false;

    // Play
    int listCursorRow = 4;
    int listCursorCol = 1;
    int pickedIndex = 1;
    bool numberPicked = false;  // the placement keys are read: the picked number is on its way to the board
    std::string pickedText;
    std::array<int, 11> pickedDigits{};  // slots 1-10
    int boardCursorRow = 4;
    int boardCursorCol = 26;
    int guessCount = 0;

    // The puzzle's time of day and the answers given, kept for a later sitting
    TimeOfDay puzzleTime;
    std::vector<Answer> answers;
    bool over = false;  // every number placed, or the solution shown: nothing more is kept
};

}  // namespace numcross
