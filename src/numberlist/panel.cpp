// SPDX-License-Identifier: MIT
#include "numberlist/panel.h"

#include "game/message_line.h"

namespace numcross {

void showNumberList(Game& game) {
    Console& con = game.console;
    con.setColor(0, 0, 0);
    con.locate(20, 26);
    con.printText("               ");
    con.locate(21, 28);
    con.printText("            ");
    con.setColor(4, 0);
    con.locate(3, 7);
    con.printText("NUMBER LIST");
    redrawNumberList(game, game.NumberList.count);
}

void redrawNumberList(Game& game, int lastIndex) {
    Console& con = game.console;
    con.setColor(3, 0, 0);
    for (int i = 1; i <= lastIndex; ++i) {
        con.checkEvents();
        if (game.NumberList.used[i])
            con.setColor(5, 0, 0);
        else
            con.setColor(3, 0, 0);
        ListSlot slot = listSlot(i);
        con.locate(slot.row, slot.column);
        con.printField(slot.format, game.NumberList.value[i]);
    }
    // In the colour of the last entry drawn: this is what clears an answer on the message line.
    clearMessage(con);
}

}  // namespace numcross
