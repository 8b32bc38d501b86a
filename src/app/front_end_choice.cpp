// SPDX-License-Identifier: MIT
#include "app/front_end_choice.h"

#include <unistd.h>

#include <cstdlib>

#include "app/options.h"

namespace numcross {

namespace {

// Completes two messages, after "--window: " and in mid-sentence below, so it stays a clause
// without a capital or full stop.
constexpr const char* notBuilt = "this numcross was built without the window (it needs SDL2)";

// A variable set but empty counts as unset: DISPLAY= names no display.
bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

}  // namespace

// A screenshot wins over --print, and both over a front end asked for. On failure frontEnd still
// holds a value, so error must be looked at first.
FrontEndChoice chooseFrontEnd(const Options& options, const Surroundings& around) {
    if (!options.screenshot.empty()) return {FrontEnd::headless, {}};
    if (options.print) return {FrontEnd::batch, {}};
    switch (options.frontEnd) {
        case FrontEnd::terminal:
            if (!around.terminal)
                return {FrontEnd::terminal, "--terminal: standard input and output must be a terminal"};
            return {FrontEnd::terminal, {}};
        case FrontEnd::window:
            // Only the build is checked here; a window asked for is chosen even when no display is
            // named.
            if (!around.windowBuilt) return {FrontEnd::window, std::string("--window: ") + notBuilt};
            return {FrontEnd::window, {}};
        case FrontEnd::chosen:
        case FrontEnd::batch:  // never asked for by name
        case FrontEnd::headless: break;
    }
    if (around.terminal) return {FrontEnd::terminal, {}};
    if (around.displayNamed && around.windowBuilt) return {FrontEnd::window, {}};
    // With a display named, only a build without the window gets this far, hence notBuilt.
    std::string error =
        "nothing to play in: standard input and output are not a terminal, and " +
        std::string(around.displayNamed ? notBuilt : "no display is named for a window (DISPLAY, WAYLAND_DISPLAY)") +
        "; --print prints a puzzle without either";
    return {FrontEnd::terminal, error};
}

Surroundings surroundingsOfThisProcess(bool windowBuilt) {
    // Redirecting either stream, as in a pipe, makes terminal false.
    return {isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1, named("DISPLAY") || named("WAYLAND_DISPLAY"),
            windowBuilt};
}

}  // namespace numcross
