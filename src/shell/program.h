// SPDX-License-Identifier: MIT
// The program's entry: start-up, the function keys, the phases in their order, and quitting.
#pragma once

#include <functional>
#include <optional>

#include "game/game.h"

namespace numcross {

[[noreturn]] void runProgram(Game& game);
[[noreturn]] void quitProgram(Game& game);

// Builds the puzzle as a game would (the same draws, the same starter) with nothing to show it,
// then prints it: the batch printout.
void printWithoutPlaying(Game& game);

// Runs the program until it ends, or until a headless keyboard's script has no key left for it:
// how the program ended, if it did.
std::optional<ProgramEnd> runUntilScriptEnds(Game& game);

// A whole program on these devices: a console and a game on it, run until the program ends (or a
// headless keyboard's script does). How it ended is returned, for the caller to report once its
// devices are closed; `atEnd`, when given, sees the game (and its console) as the program left it.
ProgramEnd playOn(const Devices& devices, const std::function<void(const Game&)>& atEnd = {});

}  // namespace numcross
