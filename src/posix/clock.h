// SPDX-License-Identifier: MIT
// The real clock: the local time of day with hundredths, and a steady clock.
#pragma once

#include <optional>

#include "devices/devices.h"

namespace numcross {

class SystemClock : public Clock {
public:
    // With a fixed time of day, the puzzle of that time is played instead of the clock's.
    explicit SystemClock(std::optional<TimeOfDay> fixedTimeOfDay = std::nullopt) : fixed_(fixedTimeOfDay) {}
    TimeOfDay timeOfDay() override;
    double now() override;

private:
    std::optional<TimeOfDay> fixed_;
};

}  // namespace numcross
