/*
 * Answers the time of day from the wall clock unless a fixed one was given; now() counts on a
 * steady clock, which setting the wall clock does not move.
 */
#include "console/devices/clock.h"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <ctime>

#include "console/console.h"

namespace numcross {

TimeOfDay SystemClock::timeOfDay() {
    if (fixed_) return *fixed_;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    // 450,000,000 ns becomes 45 hundredths.
    return {local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(now.tv_nsec / 10'000'000)};
}

double SystemClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SystemClock::sleep(double seconds) {
    if (seconds <= 0) return;
    timespec left{};
    left.tv_sec = static_cast<time_t>(seconds);
    left.tv_nsec = static_cast<long>((seconds - std::floor(seconds)) * 1e9);
    // nanosleep writes the unslept time back into left, so an interrupted sleep resumes with only
    // the remainder.
    while (nanosleep(&left, &left) == -1 && errno == EINTR) {
        if (endRequested()) return;  // the console ends the program at its next step
    }
}

}  // namespace numcross
