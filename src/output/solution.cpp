// SPDX-License-Identifier: MIT
#include "output/solution.h"

#include "game/kept.h"
#include "puzzle/board.h"
#include "puzzle/board_view.h"
#include "puzzle/starter.h"

namespace numcross {

void showSolution(Game& game) {
    Console& con = game.console;
    stopKeeping(game);  // a puzzle whose solution was seen is over
    con.setColor(0, 0, 0);
    con.locate(3, 7);
    con.printText("            ");
    for (int row = 4; row <= 21; ++row) {
        con.checkEvents();
        con.locate(row, 17);
        con.printText("       ");
    }
    con.setColor(5, 0);
    con.locate(3, 7);
    con.printTextLine("SOLUTION");

    game.boardOriginCol = solutionGrid.originCol();
    game.boardOriginRow = solutionGrid.originRow();
    con.setColor(0, 3, 0);
    paintBoardCells(game);
    rewindBlackSquares(game);
    con.setColor(15, 14, 0);
    paintBlackSquares(game);

    game.showSolutionDigits = true;
    revealStarter(game);

    // The game is over: from here on only the other function keys are answered.
    for (;;) con.idle();
}

}  // namespace numcross
