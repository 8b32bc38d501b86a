// SPDX-License-Identifier: MIT
// The screen as text, cell by cell, for tests of front ends that cannot be read back as text (the
// window): with NUMCROSS_CELL_DUMP naming a file, every screen shown is written there as well.
#pragma once

#include <string>

#include "devices/devices.h"

namespace numcross {

// One line for the width, one for the cursor (row, column, shown), then a line a row: each cell
// as six hex digits, its character, foreground and background.
std::string cellDump(const Screen& screen);

// Shows every screen on the display it is given and writes it to the file, replaced whole each
// time so that a reader never sees half a screen.
class CellDumpDisplay : public Display {
public:
    CellDumpDisplay(Display& shown, std::string path) : shown_(shown), path_(std::move(path)) {}
    void show(const Screen& screen) override;

private:
    Display& shown_;
    std::string path_;
};

}  // namespace numcross
