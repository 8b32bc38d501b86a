// SPDX-License-Identifier: MIT
#include "devices/square_wave.h"

#include <algorithm>
#include <cmath>

namespace numcross {

std::vector<std::int16_t> squareWave(const std::vector<Sound>& sounds, const WaveShape& shape) {
    std::vector<std::int16_t> samples;
    const double peak = shape.level * 32767;
    // At least one sample, so that a ramp of 0 does not divide by zero below.
    const double rampSamples = std::max(1.0, shape.ramp * shape.rate);
    double at = 0;  // seconds from the tune's start
    for (const Sound& sound : sounds) {
        // Both ends are rounded from the running total, so one sound's end is the next one's first
        // sample and rounding errors do not add up.
        auto first = static_cast<std::size_t>(std::llround(at * shape.rate));
        at += sound.seconds;
        auto end = static_cast<std::size_t>(std::llround(at * shape.rate));
        samples.resize(std::max(end, samples.size()), 0);
        if (sound.frequency <= 0) continue;  // a rest: silence
        const double step = static_cast<double>(sound.frequency) / shape.rate;
        const double count = static_cast<double>(end - first);
        double phase = 0;  // in periods, 0 to 1: high in the first half, low in the second
        for (std::size_t i = first; i < end; ++i) {
            double k = static_cast<double>(i - first) + 0.5;
            // The lowest of the three wins: at the defaults a ramp is 88.2 samples, so the first
            // and last sample get about 0.006 of the peak, and a note shorter than two ramps does
            // not reach it.
            double envelope = std::min({1.0, k / rampSamples, (count - k) / rampSamples});
            samples[i] = static_cast<std::int16_t>(std::lround((phase < 0.5 ? peak : -peak) * envelope));
            phase += step;
            phase -= std::floor(phase);
        }
    }
    return samples;
}

}  // namespace numcross
