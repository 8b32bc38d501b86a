// The list cursor's moves over the slots of the number list panel.
#pragma once

#include <vector>

#include "game/game.h"

namespace numcross {

// Where the list cursor stands: a slot's row and the cursor column of its panel column.
struct ListPlace {
    int row;
    int column;
    bool operator==(const ListPlace&) const = default;
};

// Where a cursor key (scanUp, scanDown, scanLeft, scanRight) takes the list cursor from a place.
ListPlace listCursorAfter(ListPlace at, unsigned char arrow);

// Every move wraps: up and down inside the panel column, left and right round the row, whose
// last slot is in the fourth panel column on the rows it reaches and in the third below them.
void moveListCursorUp(Game& game);
void moveListCursorDown(Game& game);
void moveListCursorLeft(Game& game);
void moveListCursorRight(Game& game);

// The shortest run of cursor keys that takes the list cursor from one place to another.
std::vector<unsigned char> listCursorPath(ListPlace from, ListPlace to);

}  // namespace numcross
