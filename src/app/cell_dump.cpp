// SPDX-License-Identifier: MIT
#include "app/cell_dump.h"

#include <cstdio>
#include <fstream>

namespace numcross {

std::string cellDump(const Screen& screen) {
    std::string dump = "width " + std::to_string(screen.width) + "\n";
    dump += "cursor " + std::to_string(screen.cursorRow) + " " + std::to_string(screen.cursorColumn) + " " +
            (screen.cursorVisible ? "1" : "0") + "\n";
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int column = 1; column <= screen.width; ++column) {
            const Cell& cell = screen.at(row, column);
            // Six digits and the closing zero take seven of the eight bytes. Character 65,
            // foreground 7 and background 1 come out as 410701; the blank goes before a cell, not
            // after it, so a line ends without one.
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", cell.character, cell.foreground, cell.background);
            dump += (column > 1 ? " " : "") + std::string(hex);
        }
        dump += "\n";
    }
    return dump;
}

void CellDumpDisplay::show(const Screen& screen) {
    shown_.show(screen);
    std::string partial = path_ + ".partial";
    {
        // Leaving this block closes the stream and flushes its buffer before the rename puts the
        // file in place. On the early return the previous dump stays under path_.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << cellDump(screen);
        if (!out) return;  // a test's file that cannot be written: the game plays on
    }
    std::rename(partial.c_str(), path_.c_str());
}

}  // namespace numcross
