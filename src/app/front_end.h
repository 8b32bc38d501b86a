// SPDX-License-Identifier: MIT
// Which front end a game is played in: the one asked for, or the one its start finds.
#pragma once

#include <string>

#include "app/options.h"

namespace numcross {

// What the start of the game finds around it.
struct Surroundings {
    bool terminal = false;      // standard input and output are a terminal
    bool displayNamed = false;  // DISPLAY or WAYLAND_DISPLAY names a display for a window
    bool windowBuilt = false;   // this program was built with the window
};

struct FrontEndChoice {
    FrontEnd frontEnd = FrontEnd::terminal;
    std::string error;  // one line; when it is set, there is nothing to play in
};

// The terminal when there is one, else a window when a display is named; what was asked wins.
FrontEndChoice chooseFrontEnd(FrontEnd asked, const Surroundings& around);

Surroundings surroundingsOfThisProcess(bool windowBuilt);

}  // namespace numcross
