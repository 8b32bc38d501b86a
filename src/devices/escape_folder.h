// SPDX-License-Identifier: MIT
// Escape then 1, 5 or 9 as F1, F5 or F9, for keyboards whose function keys are taken before the
// game sees them (a terminal's, a browser's).
#pragma once

#include <optional>

#include "devices/devices.h"

namespace numcross {

// Escape then 1, 5 or 9 within half a second is F1, F5 or F9. An Escape that no key follows in
// time comes out as itself, late.
class EscapeFolder {
public:
    static constexpr double window = 0.5;

    // What to deliver for a key read at that time; none stands for a key the game never sees,
    // which still ends a pending Escape.
    std::optional<RawKey> fold(std::optional<RawKey> key, double now);
    std::optional<RawKey> expire(double now);  // the Escape whose half second is over, if any
    std::optional<double> deadline() const {   // inline: a terminal asks at every look for a key
        if (!escapeAt_) return std::nullopt;
        return *escapeAt_ + window;
    }

private:
    std::optional<double> escapeAt_;
};

}  // namespace numcross
