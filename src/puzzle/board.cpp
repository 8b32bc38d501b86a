// SPDX-License-Identifier: MIT
#include "puzzle/board.h"

#include "puzzle/board_view.h"

namespace numcross {

BlackSquare nextBlackSquare(Game& game) {
    // Nothing reads past the table's end after a rewind; stay on the last pair if it ever did.
    int at = game.blackSquareReadingPosition < static_cast<int>(BlackSquareTable.size())
                 ? game.blackSquareReadingPosition
                 : static_cast<int>(BlackSquareTable.size()) - 1;
    ++game.blackSquareReadingPosition;
    return BlackSquareTable[static_cast<std::size_t>(at)];
}

void rewindBlackSquares(Game& game) { game.blackSquareReadingPosition = 0; }

void drawBoard(Game& game) {
    Console& con = game.console;
    con.checkEvents();
    game.boardOriginCol = theBoard.originCol();
    game.boardOriginRow = theBoard.originRow();
    con.setScreenWidth(40);
    con.locate(1, 9, true);
    con.printText("NUMBER CROSSWORD PUZZLE");
    game.puzzleTime = con.clockTime();
    con.seedRandom(secondsSinceMidnight(game.puzzleTime));

    con.setColor(3, 0, 0);
    int d = 0;
    // The rulers: one digit above each board column and left of each board row.
    for (int c = 1; c <= gridSize; ++c) {
        con.checkEvents();
        d = (d + 1) % 10;
        ScreenPlace above = theBoard.placeOf(0, c);
        con.locate(above.row, above.column);
        con.printField("#", d);
    }
    d = 0;
    for (int r = 1; r <= gridSize; ++r) {
        con.checkEvents();
        d = (d + 1) % 10;
        ScreenPlace left = theBoard.placeOf(r, 0);
        con.locate(left.row, left.column);
        con.printField("#", d);
    }

    // Each white cell's digit is drawn as its cell is painted, the black squares then made.
    con.setColor(0, 3, 0);
    paintBoardCells(game, [&](int r, int c) { game.Grid(r, c) = con.nextRandomWhole(9) + 1; });
    con.setColor(15, 14, 0);
    paintBlackSquares(game, [&](int r, int c) { game.Grid(r, c) = 0; });
}

void paintBoardCells(Game& game, const CellPainted& painted) {
    Console& con = game.console;
    for (int c = 1; c <= gridSize; ++c) {
        for (int r = 1; r <= gridSize; ++r) {
            con.checkEvents();
            locateCell(con, BoardView::of(game), r, c);
            con.printText(" ");
            if (painted) painted(r, c);
        }
    }
}

void paintBlackSquares(Game& game, const CellPainted& painted) {
    Console& con = game.console;
    for (std::size_t n = 0; n < BlackSquareTable.size(); ++n) {
        con.checkEvents();
        auto [c, r] = nextBlackSquare(game);
        locateCell(con, BoardView::of(game), r, c);
        con.printText(" ");
        if (painted) painted(r, c);
    }
}

}  // namespace numcross
