#include "base/time_of_day.h"

namespace numcross {

float secondsSinceMidnight(const TimeOfDay& time) {
    int hundredths = ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
    // Both operands are exact in single precision, so the quotient is correctly rounded.
    return static_cast<float>(hundredths) / 100.0f;
}

}  // namespace numcross
