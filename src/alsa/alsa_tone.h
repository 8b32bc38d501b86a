// SPDX-License-Identifier: MIT
// The tone generator through ALSA's default device, with libasound loaded when the first tune
// sounds: about a fifth of the memory SDL2 takes. Where libasound is missing or its default device
// cannot open or cannot play (a desktop whose sound server ALSA has no plugin for), the tunes go
// to the tone that the fallback opens, SDL2's.
#pragma once

#include "devices/front_end_devices.h"
#include "devices/tone_player.h"

namespace numcross {

// The player's thread opens the device, and the fallback when it is needed, which from then on
// plays every tune.
class AlsaTone : public TonePlayer {
public:
    // useAlsa false: straight to the fallback (its own settings, SDL_AUDIODRIVER, were asked for).
    explicit AlsaTone(ToneOpener fallback, bool useAlsa = true);
};

}  // namespace numcross
