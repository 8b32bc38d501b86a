// A picture of the game's first screen of play, as the window shows it, taken without a display.
#pragma once

#include "console/random.h"
#include "render/font.h"
#include "render/picture.h"

namespace numcross {

// Plays the puzzle of that time on the headless devices up to the command loop's first wait for
// a key and draws that screen at the window's size when it opens.
Picture firstScreenOfPlay(TimeOfDay time, const Font& font);

}  // namespace numcross
