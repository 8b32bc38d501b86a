// SPDX-License-Identifier: MIT
// A picture of the game's first screen of play, as the window shows it, taken without a display.
#pragma once

#include "app/options.h"

namespace numcross {

// Plays the puzzle of the asked time (or the clock's) on the headless devices up to the command
// loop's first wait for a key, and writes that screen, at the window's size when it opens, as
// the PNG file --screenshot names. The exit status; a failure has been said on standard error.
int writeScreenshot(const Options& options);

}  // namespace numcross
