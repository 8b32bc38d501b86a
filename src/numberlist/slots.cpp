// SPDX-License-Identifier: MIT
#include "numberlist/slots.h"

namespace numcross {

// Converts between list entries and screen positions in both directions, by searching the
// PanelColumns table and offsetting from a column's first entry.
const PanelColumn& panelColumnOf(int entry) {
    // By index alone, not by the number's length.
    for (const PanelColumn& c : PanelColumns)
        if (entry <= c.lastEntry) return c;
    return PanelColumns.back();
}

ListSlot listSlot(int index) {
    const PanelColumn& column = panelColumnOf(index);
    // Entry 45 is in the third column: row 4 + 45 - 41 = 8, field column 10.
    return {panelTopRow + index - column.firstEntry, column.fieldColumn, column.format};
}

const PanelColumn* panelColumnAt(int cursorColumn) {
    for (const PanelColumn& c : PanelColumns)
        if (c.cursorColumn == cursorColumn) return &c;
    return nullptr;
}

int entryAtListSlot(int row, int column) {
    const PanelColumn* at = panelColumnAt(column);
    // A column that matches no cursor position is read as the last panel column.
    if (at == nullptr) at = &PanelColumns.back();
    return at->firstEntry + row - panelTopRow;
}

}  // namespace numcross
