// SPDX-License-Identifier: MIT
// Reads tones back out of mono 16-bit samples: where each one sounds, how long, at what pitch,
// and how much silence follows it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace numcross::testing {

struct HeardTone {
    double start = 0;         // seconds from the first sample
    double seconds = 0;       // from the first to the last loud sample
    double frequency = 0;     // from the rising zero crossings
    double silenceAfter = 0;  // seconds until the next tone or the end of the samples
};

// A tone is a run of samples above a twentieth of the loudest; the fades between two notes that
// follow each other directly fall below that for a few samples, a rest for many.
inline std::vector<HeardTone> tonesIn(const std::vector<std::int16_t>& samples, int rate) {
    int loudest = 0;
    for (std::int16_t s : samples) loudest = std::max(loudest, std::abs(static_cast<int>(s)));
    const int threshold = std::max(1, loudest / 20);
    std::vector<HeardTone> tones;
    std::size_t i = 0;
    while (i < samples.size()) {
        if (std::abs(static_cast<int>(samples[i])) < threshold) {
            ++i;
            continue;
        }
        std::size_t first = i;
        while (i < samples.size() && std::abs(static_cast<int>(samples[i])) >= threshold) ++i;
        std::size_t end = i;
        std::vector<std::size_t> rising;
        for (std::size_t k = first + 1; k < end; ++k)
            if (samples[k - 1] < 0 && samples[k] >= 0) rising.push_back(k);
        HeardTone tone;
        tone.start = static_cast<double>(first) / rate;
        tone.seconds = static_cast<double>(end - first) / rate;
        if (rising.size() >= 2)
            tone.frequency =
                static_cast<double>(rising.size() - 1) * rate / static_cast<double>(rising.back() - rising.front());
        if (!tones.empty()) tones.back().silenceAfter = tone.start - (tones.back().start + tones.back().seconds);
        tones.push_back(tone);
    }
    if (!tones.empty())
        tones.back().silenceAfter =
            static_cast<double>(samples.size()) / rate - (tones.back().start + tones.back().seconds);
    return tones;
}

}  // namespace numcross::testing
