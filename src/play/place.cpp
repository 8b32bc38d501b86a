// SPDX-License-Identifier: MIT
#include "play/place.h"

#include "console/text.h"
#include "game/kept.h"
#include "game/message_line.h"
#include "numberlist/panel.h"
#include "play/pick.h"
#include "puzzle/board_view.h"

namespace numcross {

namespace {

enum class Direction { across, down };

// How long the idle count of 2000 steps after an across NO GOOD keeps the message up.
constexpr double idleCountSeconds = 1.0;

// Compares the picked digits with the Grid from the placement cursor on, up to the first
// difference; a cell past the board's edge never matches.
bool fits(const Game& game, Direction direction) {
    auto [row, column] = theBoard.cellAt(game.boardCursorRow, game.boardCursorCol);
    for (int i = 1; i <= textLength(game.pickedText); ++i) {
        if (!GridData::inside(row, column) || game.Grid(row, column) != game.pickedDigits[i]) return false;
        (direction == Direction::across ? column : row) += 1;
    }
    return true;
}

// The answer as the keeper records it: the entry, the board cell under the placement cursor, the way.
Answer answerAt(const Game& game, Direction direction, Answer::Outcome outcome) {
    GridCell cell = theBoard.cellAt(game.boardCursorRow, game.boardCursorCol);
    return {game.pickedIndex, direction == Direction::across ? Answer::Way::across : Answer::Way::down, cell.row,
            cell.column, outcome};
}

void answerNoGood(Game& game, Direction direction) {
    Console& con = game.console;
    bool idleCount = direction == Direction::across;
    showMessage(con, "NO GOOD");                                             // in the colour in force
    recordAnswer(game, answerAt(game, direction, Answer::Outcome::noGood));  // drawn, then kept, then the tune
    con.playTune("O4C2P1");
    if (idleCount) {
        // The idle count: the message stays for a second, with function keys serviced as they come.
        con.delay(idleCountSeconds);
    }
    clearMessage(con);
    con.locate(game.boardCursorRow, game.boardCursorCol);
    ++game.guessCount;
    showGuesses(game);
}

void answerMatch(Game& game, Direction direction) {
    Console& con = game.console;
    con.setColor(14, 3, 0);
    if (direction == Direction::across) {
        con.printText(game.pickedText);  // the screen cursor already stands on the placement cursor
    } else {
        for (int t = 1; t <= textLength(game.pickedText); ++t) {
            con.locate(game.boardCursorRow + t - 1, game.boardCursorCol);
            con.printText(midChars(game.pickedText, t, 1));
        }
    }
    showMessage(con, "MATCH");
    recordAnswer(game,
                 answerAt(game, direction, Answer::Outcome::match));  // drawn, kept, then the tune a close cuts short
    con.playTune("O2C2E2P2");
    game.NumberList.used[game.pickedIndex] = true;
    redrawNumberList(game, game.pickedIndex);
    con.locate(game.boardCursorRow, game.boardCursorCol);
}

void place(Game& game, Direction direction) {
    game.console.checkEvents();
    if (fits(game, direction))
        answerMatch(game, direction);
    else
        answerNoGood(game, direction);
}

void moveBoardCursor(Game& game, int rows, int columns) {
    int row = game.boardCursorRow + rows;
    int column = game.boardCursorCol + columns;
    if (!theBoard.contains(row, column)) return;  // stops at the edge
    game.boardCursorRow = row;
    game.boardCursorCol = column;
    game.console.locate(row, column);
}

}  // namespace

void moveBoardCursorUp(Game& game) { moveBoardCursor(game, -1, 0); }
void moveBoardCursorDown(Game& game) { moveBoardCursor(game, 1, 0); }
void moveBoardCursorLeft(Game& game) { moveBoardCursor(game, 0, -1); }
void moveBoardCursorRight(Game& game) { moveBoardCursor(game, 0, 1); }

void placeAcross(Game& game) { place(game, Direction::across); }
void placeDown(Game& game) { place(game, Direction::down); }

}  // namespace numcross
