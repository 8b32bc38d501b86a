#include "play/pick.h"

#include "console/text.h"
#include "play/keys.h"
#include "play/place.h"

namespace numcross {

void pickNumber(Game& game) {
    Console& con = game.console;
    if (game.NumberList.used[game.pickedIndex] == 1) {
        con.setColor(5, 0, 0);
        con.locate(24, 1);
        con.printText("ALREADY USED");
        con.playTune("O3C2B4P1");
        con.locate(game.listCursorRow, game.listCursorCol);
        return;
    }

    con.locate(24, 1);
    con.printText("                   ");
    std::string text = numberText(game.NumberList.value[game.pickedIndex]);
    game.pickedText = midChars(text, 2, textLength(text) - 1);
    for (int i = 1; i <= textLength(game.pickedText) && i <= 10; ++i)
        game.pickedDigits[i] = static_cast<int>(textValue(midChars(game.pickedText, i, 1)));
    game.boardCursorCol = 26;
    game.boardCursorRow = 4;
    con.locate(game.boardCursorRow, game.boardCursorCol);

    for (;;) {
        game.keyText = con.waitKey();
        if (startsWithLetter(game.keyText, 'A')) return placeAcross(game);
        if (startsWithLetter(game.keyText, 'D')) return placeDown(game);
        if (startsWithLetter(game.keyText, 'N')) return;
        if (game.keyText.size() < 2) continue;
        game.keyCode = static_cast<unsigned char>(game.keyText.back());
        switch (game.keyCode) {
            case scanUp: moveBoardCursorUp(game); break;
            case scanLeft: moveBoardCursorLeft(game); break;
            case scanRight: moveBoardCursorRight(game); break;
            case scanDown: moveBoardCursorDown(game); break;
            default: break;
        }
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
