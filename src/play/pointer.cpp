/*
 * Translates a click on a screen cell into the keys that would do the same, so the play loops need
 * no pointer handling of their own. labelKeyAt reads the label texts off the screen, while
 * keysForClick works from the game state, where numberPicked decides whether the board or the list
 * is the target. answerPointer hands both to the console.
 */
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

const Label labels[] = {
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

std::vector<RawKey> keysForClick(const Game& game, int row, int column) {
    const RawKey pick{false, 'N'};
    int entry = entryAt(row, column);
    if (game.numberPicked) {
        // N on the picked entry ends the pick; the other entries give no keys until then.
        if (entry != 0) return entry == game.pickedIndex ? std::vector{pick} : std::vector<RawKey>{};
        if (!theBoard.contains(row, column)) return {};
        // The placement cursor stops at the board's edges, so a straight run of keys gets there.
        std::vector<RawKey> keys;
        // At most one loop of each pair runs: from row 5 to row 3 gives two scanUp and no
        // scanDown.
        for (int r = game.boardCursorRow; r < row; ++r) keys.push_back(arrowKey(scanDown));
        for (int r = game.boardCursorRow; r > row; --r) keys.push_back(arrowKey(scanUp));
        for (int c = game.boardCursorCol; c < column; ++c) keys.push_back(arrowKey(scanRight));
        for (int c = game.boardCursorCol; c > column; --c) keys.push_back(arrowKey(scanLeft));
        return keys;
    }
    if (entry == 0) return {};
    ListPlace cursor{game.listCursorRow, game.listCursorCol};
    // The cursor is already there, so the click picks; a click elsewhere only moves the cursor.
    if (entry == entryAtListSlot(cursor.row, cursor.column)) return {pick};
    ListSlot slot = listSlot(entry);
    // listSlot gives the field's column, but the path needs the cursor column, so the panel column
    // is looked up by its field.
    const PanelColumn* panelColumn = nullptr;
    for (const PanelColumn& c : PanelColumns)
        if (c.fieldColumn == slot.column) panelColumn = &c;
    std::vector<RawKey> keys;
    if (panelColumn == nullptr) return keys;
    for (unsigned char arrow : listCursorPath(cursor, {slot.row, panelColumn->cursorColumn}))
        keys.push_back(arrowKey(arrow));
    return keys;
}

void answerPointer(Game& game) {
    // The lambda holds a reference, so the game must outlive the console's use of this map.
    game.console.setPointerMap({labelKeyAt, [&game](int row, int column) { return keysForClick(game, row, column); }});
}

}  // namespace numcross
