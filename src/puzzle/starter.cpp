// SPDX-License-Identifier: MIT
#include "puzzle/starter.h"

#include <algorithm>

#include "console/text.h"
#include "puzzle/board_view.h"

namespace numcross {

void makeStarter(Game& game) {
    Console& con = game.console;
    con.setColor(20, 0, 0);
    con.locate(20, 27);
    con.printText("MAKING PUZZLE");
    con.locate(21, 28);
    con.printText("PLEASE WAIT");
    revealStarter(game);
}

// Adds to StarterValue without clearing it, so the value must be 0 on entry to end up as the run's
// number. It must be set before extractNumbers looks for it in the sorted list.
void revealStarter(Game& game) {
    Console& con = game.console;

    // The digit pass: prints only for the solution display; otherwise it just walks the cells.
    for (int c = 1; c <= gridSize; ++c) {
        for (int r = 1; r <= gridSize; ++r) {
            con.checkEvents();
            if (game.Grid(r, c) < 1) continue;
            con.setColor(14, 3, 0);
            locateCell(con, BoardView::of(game), r, c);
            if (game.showSolutionDigits) con.printField("#", game.Grid(r, c));
        }
    }

    // The column counts from 1 and the table from 0, hence the subtraction in the index.
    game.starterColumn = std::min(con.nextRandomWhole(15) + 1, gridSize);
    const StarterRun& run = StarterRunTable[static_cast<std::size_t>(game.starterColumn - 1)];
    game.starterFirstRow = run.firstRow;
    game.starterLastRow = run.lastRow;

    // Always on the board itself, whatever origin the digit pass used.
    int weight = 1;
    // One factor of ten for each row after the first: rows 6 to 9 start at 1000, so the digits 3,
    // 8, 1, 5 add up as 3000 + 800 + 10 + 5 = 3815.
    for (int r = run.lastRow; r > run.firstRow; --r) weight *= 10;
    for (int r = run.firstRow; r <= run.lastRow; ++r) {
        con.checkEvents();
        locateCell(con, theBoard, r, game.starterColumn);
        con.printText(rightChars(numberText(game.Grid(r, game.starterColumn)), 1));
        game.StarterValue += game.Grid(r, game.starterColumn) * weight;
        weight /= 10;
    }

    con.setColor(7, 0);
    con.locate(25, 1);
    con.printText(commandLegend);
}

}  // namespace numcross
