// SPDX-License-Identifier: MIT
#include "numberlist/slots.h"

namespace numcross {

ListSlot listSlot(int index) {
    // By index alone, not by the number's length.
    const PanelColumn* column = &PanelColumns.back();
    // The runs ascend, so the first one reaching index holds it; an index past 78 stays with the
    // last column.
    for (const PanelColumn& c : PanelColumns) {
        if (index <= c.lastEntry) {
            column = &c;
            break;
        }
    }
    // Entry 45 lies in the run 41 to 60: row 4 + 45 - 41 = 8, field column 10.
    return {panelTopRow + index - column->firstEntry, column->fieldColumn, column->format};
}

const PanelColumn* panelColumnAt(int cursorColumn) {
    for (const PanelColumn& c : PanelColumns)
        if (c.cursorColumn == cursorColumn) return &c;
    return nullptr;
}

int entryAtListSlot(int row, int column) {
    const PanelColumn* at = panelColumnAt(column);
    if (at == nullptr) at = &PanelColumns.back();
    // The inverse of listSlot: row 8 at cursor column 11 gives 41 + 8 - 4 = 45.
    return at->firstEntry + row - panelTopRow;
}

}  // namespace numcross
