// SPDX-License-Identifier: MIT
// The front ends this program is built with, opened by their kind: the one place that knows
// whether the window and the sound are there. The rest of the program plays on what they give.
#pragma once

#include <memory>
#include <string>

#include "app/front_end_choice.h"
#include "app/options.h"
#include "devices/front_end_devices.h"
#include "render/font.h"

namespace numcross {

extern const bool windowBuilt;

std::string soundBuiltIn();  // "ALSA, SDL2 2.26.5" (the version built against), or "ALSA"

// The screen font of --font, or the console-data font when none is named; throws FontError.
Font screenFont(const std::string& path);

// The devices of the front end chosen, their deadlines on that clock: the terminal (with clicks
// unless --no-mouse), the window in the font of --font, each with its tunes through ALSA or SDL2's
// audio, loaded at the first tune, or in silence with --mute; or the batch of --print, which has
// no screen to look at and no keys, and is silent. Throws std::runtime_error (one line) when the
// front end cannot run the game. The headless set of --screenshot is not opened here: it keeps its
// own virtual clock (HeadlessDevices).
std::unique_ptr<FrontEndDevices> openFrontEnd(FrontEnd kind, Clock& clock, const Options& options);

}  // namespace numcross
