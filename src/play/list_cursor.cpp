/*
 * Works out where an arrow key takes the list cursor and applies it to the game and the screen.
 * The rule itself is in listCursorAfter, which changes no state, so the key moves and the path
 * search share it and cannot disagree. The path search explores places outward from the start,
 * then walks back from the goal to collect the keys.
 */
#include "play/list_cursor.h"

#include <cstddef>
#include <deque>
#include <map>
#include <utility>

#include "numberlist/slots.h"

namespace numcross {

namespace {

// A column that is no cursor column gets the last row of the first panel column.
int lastRowOf(int cursorColumn) {
    const PanelColumn* at = panelColumnAt(cursorColumn);
    return (at != nullptr ? *at : PanelColumns.front()).lastRow();
}

// The next panel column round the row, in steps of +1 or -1, that has a slot on that row.
ListPlace stepAcross(ListPlace place, int step) {
    const PanelColumn* at = panelColumnAt(place.column);
    if (at == nullptr) return place;
    const int count = static_cast<int>(PanelColumns.size());
    int i = static_cast<int>(at - PanelColumns.data());
    // Shorter columns are skipped; after count steps i is back at the starting column, so the loop
    // ends even if no other column reaches this row.
    for (int n = 0; n < count; ++n) {
        // Adding count keeps the index from going negative: with four columns, left from 0 gives
        // (0 - 1 + 4) % 4 = 3.
        i = (i + step + count) % count;
        if (PanelColumns[static_cast<std::size_t>(i)].lastRow() >= place.row) break;
    }
    return {place.row, PanelColumns[static_cast<std::size_t>(i)].cursorColumn};
}

void move(Game& game, unsigned char arrow) {
    ListPlace to = listCursorAfter({game.listCursorRow, game.listCursorCol}, arrow);
    game.listCursorRow = to.row;
    game.listCursorCol = to.column;
    game.console.locate(game.listCursorRow, game.listCursorCol);
}

}  // namespace

ListPlace listCursorAfter(ListPlace at, unsigned char arrow) {
    switch (arrow) {
        case scanUp: return {at.row > panelTopRow ? at.row - 1 : lastRowOf(at.column), at.column};
        case scanDown: return {at.row < lastRowOf(at.column) ? at.row + 1 : panelTopRow, at.column};
        case scanLeft: return stepAcross(at, -1);
        case scanRight: return stepAcross(at, 1);
        default: return at;
    }
}

std::vector<unsigned char> listCursorPath(ListPlace from, ListPlace to) {
    // A search over the cursor's own moves, so that the path is the one its keys take.
    auto order = [](ListPlace a, ListPlace b) { return std::pair(a.row, a.column) < std::pair(b.row, b.column); };
    // Holds, for each place reached, the place before it and the key between them; it also serves
    // as the set of places seen.
    std::map<ListPlace, std::pair<ListPlace, unsigned char>, decltype(order)> cameFrom(order);
    std::deque<ListPlace> next{from};
    // The start points to itself with key 0, which is never read because the walk back stops
    // there.
    cameFrom.emplace(from, std::pair(from, 0));
    while (!next.empty() && !cameFrom.contains(to)) {
        ListPlace at = next.front();
        next.pop_front();
        for (unsigned char arrow : {scanUp, scanDown, scanLeft, scanRight}) {
            ListPlace after = listCursorAfter(at, arrow);
            // Only the first arrival is kept, and the queue goes in order of distance, so that
            // arrival is a shortest one.
            if (cameFrom.emplace(after, std::pair(at, arrow)).second) next.push_back(after);
        }
    }
    std::vector<unsigned char> path;
    // The path is empty here, as it also is when from equals to.
    if (!cameFrom.contains(to)) return path;
    for (ListPlace at = to; !(at == from); at = cameFrom.at(at).first)
        path.insert(path.begin(), cameFrom.at(at).second);
    return path;
}

void moveListCursorUp(Game& game) { move(game, scanUp); }
void moveListCursorDown(Game& game) { move(game, scanDown); }
void moveListCursorLeft(Game& game) { move(game, scanLeft); }
void moveListCursorRight(Game& game) { move(game, scanRight); }

}  // namespace numcross
