// SPDX-License-Identifier: MIT
#include "play/pointer.h"

#include <cstring>
#include <string>

#include "numberlist/slots.h"
#include "play/list_cursor.h"
#include "puzzle/board_view.h"

namespace numcross {

namespace {

struct Label {
    const char* text;
    RawKey key;
};

constexpr Label labels[] = {
    {"F1-DISPLAY SOLUTION", functionKey(1)},
    {"F5-PRINT PUZZLE", functionKey(5)},
    {"F9-QUIT", functionKey(9)},
    {"N=PICK#", {false, 'N'}},
    {"A=ACROSS", {false, 'A'}},
    {"D=DOWN", {false, 'D'}},
};

// The entry whose field covers a screen cell, or 0.
int entryAt(int row, int column) {
    for (const PanelColumn& c : PanelColumns) {
        int width = static_cast<int>(std::strlen(c.format));
        // A field is as wide as its format: seven characters from column 40 cover columns 40 to
        // 46.
        if (column >= c.fieldColumn && column < c.fieldColumn + width && row >= panelTopRow && row <= c.lastRow())
            return c.firstEntry + row - panelTopRow;
    }
    return 0;
}

RawKey arrowKey(unsigned char scan) { return {true, scan}; }

constexpr RawKey pickKey{false, 'N'};

}  // namespace

std::optional<RawKey> labelKeyAt(const Screen& screen, int row, int column) {
    if (row < 1 || row > Screen::rows || column < 1 || column > screen.width) return std::nullopt;
    std::string line = screen.text(row);
    for (const Label& label : labels) {
        std::size_t length = std::strlen(label.text);
        // Looks at every occurrence on the row, as the same label may stand there more than once.
        for (std::size_t at = line.find(label.text); at != std::string::npos; at = line.find(label.text, at + 1)) {
            // Offsets count from 0 and columns from 1: "N=PICK#" found at offset 4 covers columns
            // 5 to 11.
            auto first = static_cast<int>(at) + 1;
            if (column >= first && column < first + static_cast<int>(length)) return label.key;
        }
    }
    return std::nullopt;
}

namespace {

// The cursor keys from the list cursor to an entry, and N where the entry is still to place: a
// click on a placed number only moves the cursor there, as no answer is wanted of it.
std::vector<RawKey> keysToEntry(const Game& game, int entry) {
    ListSlot slot = listSlot(entry);
    std::vector<RawKey> keys;
    for (unsigned char arrow : listCursorPath({game.listCursorRow, game.listCursorCol},
                                              {slot.row, panelColumnOf(entry).cursorColumn}))
        keys.push_back(arrowKey(arrow));
    if (!game.NumberList.used[entry]) keys.push_back(pickKey);
    return keys;
}

}  // namespace

std::vector<RawKey> keysForClick(const Game& game, int row, int column) {
    int entry = entryAt(row, column);
    if (game.numberPicked) {
        if (entry != 0) {
            // N gives the pick up, and the list cursor is still on the picked entry.
            std::vector<RawKey> keys{pickKey};
            if (entry == game.pickedIndex) return keys;
            std::vector<RawKey> more = keysToEntry(game, entry);
            keys.insert(keys.end(), more.begin(), more.end());
            return keys;
        }
        if (!theBoard.contains(row, column)) return {};
        // The placement cursor stops at the board's edges, so a straight run of keys gets there.
        std::vector<RawKey> keys;
        for (int r = game.boardCursorRow; r < row; ++r) keys.push_back(arrowKey(scanDown));
        for (int r = game.boardCursorRow; r > row; --r) keys.push_back(arrowKey(scanUp));
        for (int c = game.boardCursorCol; c < column; ++c) keys.push_back(arrowKey(scanRight));
        for (int c = game.boardCursorCol; c > column; --c) keys.push_back(arrowKey(scanLeft));
        return keys;
    }
    if (entry == 0) return {};
    return keysToEntry(game, entry);
}

void installPointerMap(Game& game) {
    game.console.setPointerMap({labelKeyAt, [&game](int row, int column) { return keysForClick(game, row, column); }});
}

}  // namespace numcross
