// SPDX-License-Identifier: MIT
// The solution display of F1: the solved grid beside the board; play never resumes.
#pragma once

#include "game/game.h"

namespace numcross {

[[noreturn]] void showSolution(Game& game);

}  // namespace numcross
