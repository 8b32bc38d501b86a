// SPDX-License-Identifier: MIT
#include "console/random.h"

#include <cstring>

namespace numcross {

std::uint32_t seedWordOf(float t) {
    double wide = t;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &wide, sizeof bits);  // std::bit_cast is not in every C++20 library yet
    auto low = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
    auto high = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
    return low ^ high;
}

void RandomState::seed(float t) { state_ = (seedWordOf(t) << 8) | (state_ & 0xFF); }

}  // namespace numcross
