// SPDX-License-Identifier: MIT
// The slots of the number list panel: where each entry is printed and where the list cursor
// stands on it, one table read both ways.
#pragma once

#include <array>

namespace numcross {

// Rows of the panel from its top; each panel column holds a run of consecutive entries.
inline constexpr int panelTopRow = 4;

struct PanelColumn {
    int firstEntry;
    int lastEntry;
    int fieldColumn;     // where the entry's field starts
    int cursorColumn;    // where the list cursor stands inside the field
    const char* format;  // the field, as many "#" as characters
    int lastRow() const { return panelTopRow + lastEntry - firstEntry; }
};

// Each panel column has a wider field; the fixed grid yields 78 entries, 18 in the fourth.
inline constexpr std::array<PanelColumn, 4> PanelColumns{{
    {1, 20, 1, 1, "####"},
    {21, 40, 5, 6, "#####"},
    {41, 60, 10, 11, "######"},
    {61, 78, 16, 17, "########"},
}};

// The panel column that holds an entry.
const PanelColumn& panelColumnOf(int entry);

// Where entry i of the number list stands on the screen.
struct ListSlot {
    int row;
    int column;  // where its field starts
    const char* format;
};
ListSlot listSlot(int index);

// The entry whose slot the list cursor stands on.
int entryAtListSlot(int row, int column);

// The panel column whose slots the list cursor stands on at that screen column, if any.
const PanelColumn* panelColumnAt(int cursorColumn);

}  // namespace numcross
