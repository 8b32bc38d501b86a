// The real clock: the local time of day with hundredths, a steady clock, and sleeps that end
// early when a signal asks the program to stop.
#pragma once

#include <optional>

#include "console/devices/devices.h"

namespace numcross {

class SystemClock : public Clock {
public:
    // With a fixed time of day, the puzzle of that time is played instead of the clock's.
    explicit SystemClock(std::optional<TimeOfDay> fixedTimeOfDay = std::nullopt) : fixed_(fixedTimeOfDay) {}
    TimeOfDay timeOfDay() override;
    double now() override;
    void sleep(double seconds) override;

private:
    std::optional<TimeOfDay> fixed_;
};

// A tone generator that only takes the tones' time; real audio comes as another device.
class SilentTone : public ToneGenerator {
public:
    explicit SilentTone(Clock& clock) : clock_(clock) {}
    void tone(int, double seconds) override { clock_.sleep(seconds); }
    void rest(double seconds) override { clock_.sleep(seconds); }

private:
    Clock& clock_;
};

}  // namespace numcross
