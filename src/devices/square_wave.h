// SPDX-License-Identifier: MIT
// The samples of a tune as the tone generator sounds it: a square wave per note, silence per rest.
#pragma once

#include <cstdint>
#include <vector>

#include "base/sound.h"

namespace numcross {

struct WaveShape {
    int rate = 44100;     // samples a second
    double level = 0.2;   // of full scale: a square wave at full scale is harsh and loud
    double ramp = 0.002;  // seconds of fade at each note's start and end, so that notes do not click
};

// Signed 16-bit mono samples. Each sound starts at its own moment on the tune's time line, rounded
// to the nearest sample, so the lengths add up exactly; the wave's phase runs on in fractions of a
// sample, so that a period of 5.6 samples stays 5.6 samples long on average.
std::vector<std::int16_t> squareWave(const std::vector<Sound>& sounds, const WaveShape& shape = {});

}  // namespace numcross
