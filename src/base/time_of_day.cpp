// SPDX-License-Identifier: MIT
#include "base/time_of_day.h"

#include <cctype>

namespace numcross {

namespace {

// A field of exactly `digits` digits, or of one or two where `digits` is 0.
std::optional<int> field(const std::string& text, std::size_t& at, std::size_t digits, int largest) {
    // The scan stops after two digits, so stoi sees at most 99 and a third digit is left for the
    // caller's next check to refuse.
    std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 2) ++at;
    std::size_t length = at - start;
    // With digits 0, as for the hours, "7" passes; with digits 2, a minute written "5" is refused.
    if (length == 0 || (digits != 0 && length != digits)) return std::nullopt;
    int value = std::stoi(text.substr(start, length));
    if (value > largest) return std::nullopt;
    return value;
}

bool take(const std::string& text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

}  // namespace

float secondsSinceMidnight(const TimeOfDay& time) {
    // The largest count, 8,639,999 for 23:59:59.99, is below 2^24, so the conversion to float
    // loses nothing.
    int hundredths = ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
    // Both operands are exact in single precision, so the quotient is correctly rounded.
    return static_cast<float>(hundredths) / 100.0f;
}

std::optional<TimeOfDay> parseTimeOfDay(const std::string& text) {
    std::size_t at = 0;
    TimeOfDay time;
    auto hours = field(text, at, 0, 23);
    if (!hours || !take(text, at, ':')) return std::nullopt;
    auto minutes = field(text, at, 2, 59);
    if (!minutes || !take(text, at, ':')) return std::nullopt;
    auto seconds = field(text, at, 2, 59);
    if (!seconds) return std::nullopt;
    time = {*hours, *minutes, *seconds, 0};
    // The fraction may be left out, but once the point is taken two digits must follow:
    // "12:00:00." is refused.
    if (take(text, at, '.')) {
        auto hundredths = field(text, at, 2, 99);
        if (!hundredths) return std::nullopt;
        time.hundredths = *hundredths;
    }
    // Anything left over refuses the whole text, such as the last digit of "12:30:455".
    if (at != text.size()) return std::nullopt;
    return time;
}

}  // namespace numcross
