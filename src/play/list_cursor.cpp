#include "play/list_cursor.h"

#include <cstddef>

#include "numberlist/slots.h"

namespace numcross {

namespace {

// The next panel column round the row, in steps of +1 or -1, that has a slot on that row.
void stepAcross(Game& game, int step) {
    const PanelColumn* at = panelColumnAt(game.listCursorCol);
    if (at != nullptr) {
        const int count = static_cast<int>(PanelColumns.size());
        int i = static_cast<int>(at - PanelColumns.data());
        for (int n = 0; n < count; ++n) {
            i = (i + step + count) % count;
            if (PanelColumns[static_cast<std::size_t>(i)].lastRow() >= game.listCursorRow) break;
        }
        game.listCursorCol = PanelColumns[static_cast<std::size_t>(i)].cursorColumn;
    }
    game.console.locate(game.listCursorRow, game.listCursorCol);
}

int lastRowOf(int cursorColumn) {
    const PanelColumn* at = panelColumnAt(cursorColumn);
    return (at != nullptr ? *at : PanelColumns.front()).lastRow();
}

}  // namespace

void moveListCursorUp(Game& game) {
    int& row = game.listCursorRow;
    row = row > panelTopRow ? row - 1 : lastRowOf(game.listCursorCol);
    game.console.locate(game.listCursorRow, game.listCursorCol);
}

void moveListCursorDown(Game& game) {
    int& row = game.listCursorRow;
    row = row < lastRowOf(game.listCursorCol) ? row + 1 : panelTopRow;
    game.console.locate(game.listCursorRow, game.listCursorCol);
}

void moveListCursorLeft(Game& game) { stepAcross(game, -1); }
void moveListCursorRight(Game& game) { stepAcross(game, 1); }

}  // namespace numcross
