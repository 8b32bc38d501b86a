// SPDX-License-Identifier: MIT
// The way a run goes and the front end it goes in: asked for on the command line, or the one the
// start finds. The one place that says which front ends there are.
#pragma once

#include <string>

namespace numcross {

struct Options;

// A game in the terminal or in a window (`chosen`: where the start finds one), or a run that plays
// no game: --print's batch, which prints the puzzle, and --screenshot's headless set, which draws
// its first screen.
enum class FrontEnd { chosen, terminal, window, batch, headless };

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

// --screenshot's headless set, --print's batch; else the front end asked for, or the terminal when
// there is one, else a window when a display is named. Never `chosen`.
FrontEndChoice chooseFrontEnd(const Options& options, const Surroundings& around);

Surroundings surroundingsOfThisProcess(bool windowBuilt);

}  // namespace numcross
