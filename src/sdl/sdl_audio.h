// SPDX-License-Identifier: MIT
// The tone generator through SDL2's audio: each tune is rendered as a square wave and queued on
// a device that is open only while tunes sound.
#pragma once

#include "devices/tone_player.h"

namespace numcross {

// SDL's threads are made from the player's, and so have every signal blocked too. An open device
// keeps SDL's audio thread awake even when paused, so SDL's audio is shut down with the device a
// moment after the last tune. When SDL has no device to offer, the tones stay silent for the rest
// of the run, and failure() says why.
class SdlTone : public TonePlayer {
public:
    SdlTone();
};

}  // namespace numcross
