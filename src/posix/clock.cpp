// SPDX-License-Identifier: MIT
#include "posix/clock.h"

#include <chrono>
#include <ctime>

namespace numcross {

// Gives the local time of day, or the fixed one if set, and separately a steady count of seconds
// for measuring intervals.
TimeOfDay SystemClock::timeOfDay() {
    if (fixed_) return *fixed_;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // 987,654,321 nanoseconds give 98 hundredths.
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

double SystemClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace numcross
