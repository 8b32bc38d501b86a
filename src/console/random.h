// SPDX-License-Identifier: MIT
// The random-number generator, seeded from the time of day, bit for bit.
#pragma once

#include <cstdint>

#include "base/time_of_day.h"  // the time of day that seeds the generator

namespace numcross {

// The 16 bits that a time of day t gives the generator: the bits 32-47 and 48-63 of t widened to
// double, XORed.
std::uint32_t seedWordOf(float t);

class RandomState {
public:
    static constexpr std::uint32_t initial = 0x050000;

    // Advances once; the result is the new 24-bit state.
    std::uint32_t advance() {
        state_ = (state_ * 0xFD43FDu + 0xC39EC3u) & 0xFFFFFFu;
        return state_;
    }
    // The seed word of t becomes bits 8-23; bits 0-7 stay.
    void seed(float t);

    std::uint32_t value() const { return state_; }
    void set(std::uint32_t state) { state_ = state & 0xFFFFFFu; }

private:
    std::uint32_t state_ = initial;
};

inline float randomFraction(std::uint32_t state) { return static_cast<float>(state) / 16777216.0f; }

// The whole part of n x R for R = state / 2^24, computed exactly.
inline int wholePartOf(int n, std::uint32_t state) {
    return static_cast<int>((static_cast<std::uint64_t>(n) * state) >> 24);
}

}  // namespace numcross
