// SPDX-License-Identifier: MIT
// The tune notation: commands that set persisting settings and play notes and rests.
#pragma once

#include <string_view>
#include <vector>

#include "base/sound.h"

namespace numcross {

struct TuneSettings {
    int tempo = 120;  // quarter notes per minute
    int octave = 4;
    int length = 4;  // 1 whole, 2 half, 4 quarter, ...
    enum class Articulation { normal, legato, staccato } articulation = Articulation::normal;
    bool foreground = true;
};

// The frequency of note 0-11 (C to B) in octave 0-6, from the top octave's whole-hertz values.
int noteFrequency(int semitone, int octave);

// Reads the tune against the settings (which it updates) and gives what is to be heard, in order.
// A sounding note shorter than its length (normal, staccato) is followed by its silent remainder.
std::vector<Sound> readTune(std::string_view tune, TuneSettings& settings);

}  // namespace numcross
