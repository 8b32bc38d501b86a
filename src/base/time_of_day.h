// SPDX-License-Identifier: MIT
// The time of day as the clock gives it, to the hundredth of a second.
#pragma once

#include <optional>
#include <string>

namespace numcross {

struct TimeOfDay {
    int hours = 0;
    int minutes = 0;
    int seconds = 0;
    int hundredths = 0;
    bool operator==(const TimeOfDay&) const = default;
};

// Seconds since midnight, as the nearest single-precision value to the hundredths count / 100.
float secondsSinceMidnight(const TimeOfDay& time);

std::optional<TimeOfDay> parseTimeOfDay(const std::string& text);  // HH:MM:SS or HH:MM:SS.CC

}  // namespace numcross
