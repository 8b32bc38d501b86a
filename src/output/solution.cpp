#include "output/solution.h"

#include "puzzle/board.h"
#include "puzzle/starter.h"

namespace numcross {

void showSolution(Game& game) {
    Console& con = game.console;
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

    game.boardOriginCol = 4;
    game.boardOriginRow = 4;
    con.setColor(0, 3, 0);
    for (int c = 1; c <= gridSize; ++c) {
        for (int r = 1; r <= gridSize; ++r) {
            con.checkEvents();
            con.locate(game.boardOriginRow - 1 + r, game.boardOriginCol - 1 + c);
            con.printText(" ");
        }
    }
    rewindBlackSquares(game);
    con.setColor(15, 14, 0);
    drawBlackSquares(game, false);

    game.showSolutionDigits = 1;
    revealStarter(game);

    // The game is over: from here on only the other function keys are answered.
    for (;;) con.idle();
}

}  // namespace numcross
