// SPDX-License-Identifier: MIT
// How a failing check shows a key: "extended 72" for the up arrow, "65" for A.
#pragma once

#include <ostream>

#include "base/keys.h"

namespace numcross {

inline void PrintTo(const RawKey& key, std::ostream* out) {
    *out << (key.extended ? "extended " : "") << static_cast<int>(key.code);
}

}  // namespace numcross
