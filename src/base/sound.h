// SPDX-License-Identifier: MIT
// One sound of a tune, as the console reads it and a tone generator plays it.
#pragma once

namespace numcross {

// A tone (frequency in hertz) or, with frequency 0, a rest.
struct Sound {
    int frequency = 0;
    double seconds = 0;
    bool operator==(const Sound&) const = default;
};

}  // namespace numcross
