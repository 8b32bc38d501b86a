#include "play/command_loop.h"

#include "play/keys.h"
#include "play/pick.h"

namespace numcross {

int entryAtListSlot(int row, int column) {
    switch (column) {
        case 1: return row - 3;
        case 6: return row + 17;
        case 11: return row + 37;
        default: return row + 57;
    }
}

void runCommandLoop(Game& game) {
    Console& con = game.console;
    game.listCursorCol = 1;
    game.listCursorRow = 4;
    game.pickedIndex = 1;
    con.setColor(4, 0, 0);
    con.locate(20, 29);
    con.printText("#=");
    con.printField("#######", game.NumberList.value[1]);
    con.locate(game.listCursorRow, game.listCursorCol);

    for (;;) {
        game.keyText = con.waitKey();
        if (startsWithLetter(game.keyText, 'N')) {
            pickNumber(game);
            con.locate(game.listCursorRow, game.listCursorCol);
            continue;
        }
        if (game.keyText.size() < 2) continue;  // "H", "K", "M", "P" are not arrows
        game.keyCode = static_cast<unsigned char>(game.keyText.back());
        switch (game.keyCode) {
            case scanUp: moveListCursorUp(game); break;
            case scanLeft: moveListCursorLeft(game); break;
            case scanRight: moveListCursorRight(game); break;
            case scanDown: moveListCursorDown(game); break;
            default: continue;
        }
        showNumberUnderCursor(game);
    }
}

// The moves wrap inside the panel; the fourth panel column has only rows 4-21.

void moveListCursorUp(Game& game) {
    int& row = game.listCursorRow;
    if (row > 4)
        --row;
    else
        row = game.listCursorCol == 17 ? 21 : 23;
    game.console.locate(game.listCursorRow, game.listCursorCol);
}

void moveListCursorDown(Game& game) {
    int& row = game.listCursorRow;
    int last = game.listCursorCol == 17 ? 21 : 23;
    row = row < last ? row + 1 : 4;
    game.console.locate(game.listCursorRow, game.listCursorCol);
}

void moveListCursorLeft(Game& game) {
    int& column = game.listCursorCol;
    switch (column) {
        case 1: column = game.listCursorRow < 22 ? 17 : 11; break;
        case 6: column = 1; break;
        case 11: column = 6; break;
        case 17: column = 11; break;
    }
    game.console.locate(game.listCursorRow, game.listCursorCol);
}

void moveListCursorRight(Game& game) {
    int& column = game.listCursorCol;
    switch (column) {
        case 1: column = 6; break;
        case 6: column = 11; break;
        case 11: column = game.listCursorRow < 22 ? 17 : 1; break;
        case 17: column = 1; break;
    }
    game.console.locate(game.listCursorRow, game.listCursorCol);
}

void showNumberUnderCursor(Game& game) {
    Console& con = game.console;
    game.pickedIndex = entryAtListSlot(game.listCursorRow, game.listCursorCol);
    con.locate(20, 31);
    con.printField("#######", game.NumberList.value[game.pickedIndex]);  // in the colour in force
    con.locate(game.listCursorRow, game.listCursorCol);
}

}  // namespace numcross
