// SPDX-License-Identifier: MIT
// Where the cells of the grid stand on the screen: the board, and the solution grid beside it.
#pragma once

#include "game/game.h"

namespace numcross {

struct ScreenPlace {
    int row;
    int column;
    bool operator==(const ScreenPlace&) const = default;
};

struct GridCell {
    int row;
    int column;
    bool operator==(const GridCell&) const = default;
};

// A 15 x 15 grid drawn with cell (1, 1) at the screen place of its origin.
class BoardView {
public:
    constexpr BoardView(int originRow, int originCol) : originRow_(originRow), originCol_(originCol) {}
    // The view at the origin the phases have set last.
    static BoardView of(const Game& game) { return {game.boardOriginRow, game.boardOriginCol}; }

    constexpr int originRow() const { return originRow_; }
    constexpr int originCol() const { return originCol_; }

    constexpr ScreenPlace placeOf(int row, int column) const { return {originRow_ - 1 + row, originCol_ - 1 + column}; }
    constexpr GridCell cellAt(int screenRow, int screenColumn) const {
        return {screenRow - originRow_ + 1, screenColumn - originCol_ + 1};
    }
    constexpr bool contains(int screenRow, int screenColumn) const {
        GridCell cell = cellAt(screenRow, screenColumn);
        return GridData::inside(cell.row, cell.column);
    }

private:
    int originRow_;
    int originCol_;
};

// The board of play. What is written into a board cell goes here, whatever origin is set.
inline constexpr BoardView theBoard{4, 26};
// The solved grid that F1 draws over the number list.
inline constexpr BoardView solutionGrid{4, 4};

inline void locateCell(Console& con, const BoardView& view, int row, int column) {
    ScreenPlace place = view.placeOf(row, column);
    con.locate(place.row, place.column);
}

}  // namespace numcross
