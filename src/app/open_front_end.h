// SPDX-License-Identifier: MIT
// The front ends this program is built with, opened by name: the one place that knows whether
// the window and the sound are there. The rest of the program plays on what these give.
#pragma once

#include <memory>
#include <string>

#include "devices/front_end.h"
#include "render/font.h"

namespace numcross {

extern const bool windowBuilt;

std::string soundBuiltIn();  // "ALSA, SDL2 2.26.5" (the version built against), or "ALSA"

// The screen font of --font, or the console-data font when none is named; throws FontError.
Font screenFont(const std::string& path);

// The terminal, or the window in the font of --font, their deadlines on that clock; each with its
// tunes through ALSA or SDL2's audio, loaded at the first tune, or in silence when muted. Throws
// std::runtime_error (one line) when the front end cannot run the game; the window is asked for
// only where it is built.
std::unique_ptr<FrontEndDevices> openTerminal(Clock& clock, bool mute, bool mouse = true);
std::unique_ptr<FrontEndDevices> openWindow(Clock& clock, const std::string& fontPath, bool mute);

}  // namespace numcross
