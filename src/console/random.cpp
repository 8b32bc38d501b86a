#include "console/random.h"

#include <bit>

namespace numcross {

void RandomState::seed(float t) {
    auto bits = std::bit_cast<std::uint64_t>(static_cast<double>(t));
    auto low = static_cast<std::uint32_t>((bits >> 32) & 0xFFFF);
    auto high = static_cast<std::uint32_t>((bits >> 48) & 0xFFFF);
    state_ = ((low ^ high) << 8) | (state_ & 0xFF);
}

}  // namespace numcross
