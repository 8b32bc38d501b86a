// SPDX-License-Identifier: MIT
#include "play/command_loop.h"

#include <string>

#include "numberlist/slots.h"
#include "play/keys.h"
#include "play/list_cursor.h"
#include "play/pick.h"

namespace numcross {

// Keeps the list cursor's position and pickedIndex in game while handling one key at a time: N
// goes to pickNumber, and a key that moves the cursor refreshes the number shown. The loop has no
// exit of its own.
void runCommandLoop(Game& game) {
    Console& con = game.console;
    game.listCursorCol = PanelColumns.front().cursorColumn;
    game.listCursorRow = panelTopRow;
    game.pickedIndex = 1;
    con.setColor(4, 0, 0);
    con.locate(20, 29);
    con.printText("#=");
    // The label fills columns 29 and 30, so this field starts at column 31, where
    // showNumberUnderCursor overwrites it.
    con.printField("#######", game.NumberList.value[1]);
    con.locate(game.listCursorRow, game.listCursorCol);

    for (;;) {
        std::string keyText = con.waitKey();
        if (startsWithLetter(keyText, 'N')) {
            pickNumber(game);
            con.locate(game.listCursorRow, game.listCursorCol);
            continue;
        }
        static constexpr CursorMoves listMoves{moveListCursorUp, moveListCursorLeft, moveListCursorRight,
                                               moveListCursorDown};
        if (moveByCursorKey(game, keyText, listMoves)) showNumberUnderCursor(game);
    }
}

// Derives pickedIndex from the stored cursor position, so a move must update that first. Printing
// shifts the console's cursor, hence the final locate.
void showNumberUnderCursor(Game& game) {
    Console& con = game.console;
    game.pickedIndex = entryAtListSlot(game.listCursorRow, game.listCursorCol);
    con.locate(20, 31);
    con.printField("#######", game.NumberList.value[game.pickedIndex]);  // in the colour in force
    con.locate(game.listCursorRow, game.listCursorCol);
}

}  // namespace numcross
