// SPDX-License-Identifier: MIT
#include "play/pick.h"

#include "console/text.h"
#include "game/kept.h"
#include "game/message_line.h"
#include "play/keys.h"
#include "play/place.h"
#include "puzzle/board_view.h"

namespace numcross {

// Runs a pick from the list entry at pickedIndex to the key that ends it. An entry already placed
// gets only a message, and the list cursor is put back. Otherwise the digits go to pickedText and
// pickedDigits and the placement cursor to the board's top left; A and D then hand over to
// place.cpp, which compares from those fields and calls showGuesses after a mismatch.
void pickNumber(Game& game) {
    Console& con = game.console;
    if (game.NumberList.used[game.pickedIndex]) {
        con.setColor(5, 0, 0);
        showMessage(con, "ALREADY USED");
        recordAnswer(game, {game.pickedIndex, Answer::Way::pick, 0, 0, Answer::Outcome::alreadyUsed});
        con.playTune("O3C2B4P1");
        con.locate(game.listCursorRow, game.listCursorCol);
        return;
    }

    clearMessage(con);
    std::string text = numberText(game.NumberList.value[game.pickedIndex]);
    // Drops the text's first character; pickedDigits counts from 1, as fits in place.cpp does.
    game.pickedText = midChars(text, 2, textLength(text) - 1);
    for (int i = 1; i <= textLength(game.pickedText) && i <= 10; ++i)
        game.pickedDigits[i] = static_cast<int>(textValue(midChars(game.pickedText, i, 1)));
    ScreenPlace topLeft = theBoard.placeOf(1, 1);
    game.boardCursorCol = topLeft.column;
    game.boardCursorRow = topLeft.row;
    con.locate(game.boardCursorRow, game.boardCursorCol);

    // The flag stays up through placeAcross or placeDown and falls on every way out, an exception
    // too.
    struct Picked {
        bool& on;
        explicit Picked(bool& on) : on(on) { on = true; }
        ~Picked() { on = false; }
    } picked(game.numberPicked);
    for (;;) {
        std::string keyText = con.waitKey();
        if (startsWithLetter(keyText, 'A')) return placeAcross(game);
        if (startsWithLetter(keyText, 'D')) return placeDown(game);
        if (startsWithLetter(keyText, 'N')) return;
        static constexpr CursorMoves boardMoves{moveBoardCursorUp, moveBoardCursorLeft, moveBoardCursorRight,
                                                moveBoardCursorDown};
        moveByCursorKey(game, keyText, boardMoves);
    }
}

void showGuesses(Game& game) {
    Console& con = game.console;
    con.locate(21, 28);
    con.printText("GUESSES=");
    con.printNumber(game.guessCount);  // from 1000 on it no longer fits and goes to the next row
    con.locate(game.boardCursorRow, game.boardCursorCol);
}

}  // namespace numcross
