// SPDX-License-Identifier: MIT
#include "output/printout.h"

#include <array>
#include <string_view>

namespace numcross {

namespace {

// Code page 437 box drawing, as the printer takes it.
constexpr char horizontal = '\xC4';

// A corner, two horizontal lines per cell with a junction between cells, a corner: 46 characters,
// made when the program is built.
using Border = std::array<char, 1 + 3 * gridSize>;
constexpr Border border(char left, char junction, char right) {
    Border line{};
    line[0] = left;
    for (int c = 1; c <= gridSize; ++c) {
        line[static_cast<std::size_t>(3 * c - 2)] = horizontal;
        line[static_cast<std::size_t>(3 * c - 1)] = horizontal;
        line[static_cast<std::size_t>(3 * c)] = c < gridSize ? junction : right;
    }
    return line;
}

constexpr Border topBorder = border('\xDA', '\xC2', '\xBF');
constexpr Border rowSeparator = border('\xC3', '\xC5', '\xB4');
constexpr Border bottomBorder = border('\xC0', '\xC1', '\xD9');
constexpr std::string_view edge = "\xB3";
constexpr std::string_view blackCell = "\xDB\xDB\xB3";
constexpr std::string_view emptyCell = "  \xB3";

std::string_view text(const Border& line) { return {line.data(), line.size()}; }

// A white cell with its digit: the digit's text form (a space for its sign, then the digit), then
// the edge.
using DigitCell = std::array<char, 3>;
constexpr std::array<DigitCell, 10> digitCells = [] {
    std::array<DigitCell, 10> cells{};
    for (int digit = 1; digit <= 9; ++digit) cells[static_cast<std::size_t>(digit)] = {' ', static_cast<char>('0' + digit), edge[0]};
    return cells;
}();

std::string_view digitCell(int digit) {
    const DigitCell& cell = digitCells.at(static_cast<std::size_t>(digit));
    return {cell.data(), cell.size()};
}

}  // namespace

void printPuzzle(Game& game) {
    Console& con = game.console;
    Printout whole(con);  // lands in one piece where others print too
    con.printerLine("NUMBER CROSS PUZZLE");
    printGrid(game, PrintMode::puzzle);
    // The number table has already been printed by the call above, so this gap separates it from
    // the solution's heading.
    for (int n = 1; n <= 10; ++n) con.printerLine();
    con.printerLine("SOLUTION TO PUZZLE");
    printGrid(game, PrintMode::solution);
}

void printGrid(Game& game, PrintMode printMode) {
    Console& con = game.console;
    con.printerLine();
    con.printerLine(text(topBorder));
    for (int r = 1; r <= gridSize; ++r) {
        con.printerText(edge);
        for (int c = 1; c <= gridSize; ++c) {
            bool black = game.Grid(r, c) < 1;
            if (printMode == PrintMode::puzzle) {
                bool starter = c == game.starterColumn && r >= game.starterFirstRow && r <= game.starterLastRow;
                con.printerText(starter ? digitCell(game.Grid(r, c)) : black ? blackCell : emptyCell);
            } else {
                con.printerText(black ? blackCell : digitCell(game.Grid(r, c)));
            }
        }
        con.printerLine();
        con.printerLine(text(r < gridSize ? rowSeparator : bottomBorder));
    }
    if (printMode == PrintMode::puzzle) printNumberTable(game);
}

void printNumberTable(Game& game) {
    Console& con = game.console;
    con.printerLine();
    con.printerLine();
    con.printerLine("PUZZLE NUMBERS");
    con.printerLine();
    for (int i = 1; i <= 20; ++i) {
        con.printerField("#########", game.NumberList.value[i]);
        con.printerField("#########", game.NumberList.value[i + 20]);
        con.printerField("#########", game.NumberList.value[i + 40]);
        if (i + 60 < 79) con.printerField("#########", game.NumberList.value[i + 60]);
        con.printerLine();
    }
}

}  // namespace numcross
