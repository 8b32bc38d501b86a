#include "console/random.h"

#include <cstring>

namespace numcross {

float secondsSinceMidnight(const TimeOfDay& time) {
    int hundredths = ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
    // Both operands are exact in single precision, so the quotient is correctly rounded.
    return static_cast<float>(hundredths) / 100.0f;
}

void RandomState::seed(float t) {
    double wide = t;
    std::uint64_t bits = 0;
    std::memcpy(&bits, &wide, sizeof bits);  // std::bit_cast is not in every C++20 library yet
    auto low = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
    auto high = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
    state_ = ((low ^ high) << 8) | (state_ & 0xFF);
}

}  // namespace numcross
