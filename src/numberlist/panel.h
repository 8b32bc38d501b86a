// The number list panel: all numbers in four panel columns, cyan while unused, magenta once used.
#pragma once

#include "shell/game.h"

namespace numcross {

// Where entry i of the number list stands on the screen.
struct ListSlot {
    int row;
    int column;          // where its field starts
    const char* format;  // the field, as many "#" as characters
};
ListSlot listSlot(int index);

void showNumberList(Game& game);
void redrawNumberList(Game& game, int lastIndex);

}  // namespace numcross
