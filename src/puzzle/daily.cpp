// SPDX-License-Identifier: MIT
#include "puzzle/daily.h"

#include <cstdint>
#include <cstdio>

#include "console/random.h"

namespace numcross {

namespace {

constexpr int hundredthsInADay = 24 * 60 * 60 * 100;

// Takes 0 to 8,639,999. An hour is 360,000 hundredths and a minute 6,000, so 123,456 becomes 0 h,
// 20 min, 34 s and 56 hundredths.
TimeOfDay timeOfHundredths(int t) {
    return {t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
}

bool isLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The month must be 1 to 12, since it indexes the table; parseDate checks it before the call.
int daysInMonth(int year, int month) {
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeap(year) ? 29 : days[month - 1];
}

}  // namespace

long daysSinceEpoch(const CivilDate& date) {
    // Counted in years that begin in March, so that the leap day ends a year.
    long year = date.month <= 2 ? date.year - 1 : date.year;
    // Division truncates toward zero, so a negative year is shifted by 399 first: year -1 falls in
    // era -1, not 0.
    long era = (year >= 0 ? year : year - 399) / 400;
    long yearOfEra = year - era * 400;
    // March counts as month 0 and February as 11; (153 m + 2) / 5 is the days before month m, 31
    // for April and 61 for May.
    long dayOfYear = (153 * (date.month + (date.month > 2 ? -3 : 9)) + 2) / 5 + date.day - 1;
    long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

CivilDate dateOfDay(long days) {
    days += 719468;
    long era = (days >= 0 ? days : days - 146096) / 146097;
    long dayOfEra = days - era * 146097;
    // Takes out the leap days before dividing, or the last day of a leap year would count to the
    // next year: day 1460 gives 1459 / 365 = 3, not 4.
    long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long monthIndex = (5 * dayOfYear + 2) / 153;
    int day = static_cast<int>(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
    int month = static_cast<int>(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
    int year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, day};
}

std::optional<CivilDate> parseDate(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    // Digits only, as std::stoi would also take a sign or leading spaces.
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    CivilDate date{std::stoi(text.substr(0, 4)), std::stoi(text.substr(5, 2)), std::stoi(text.substr(8, 2))};
    if (date.year < 1970 || date.month < 1 || date.month > 12) return std::nullopt;
    if (date.day < 1 || date.day > daysInMonth(date.year, date.month)) return std::nullopt;
    return date;
}

std::string dateText(const CivilDate& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.year, date.month, date.day);
    return text;
}

unsigned dailySeedWord(long days) {
    // A negative day wraps modulo 2^64, a multiple of 65,536, so the low 16 bits stay right.
    auto d = static_cast<std::uint64_t>(days);
    return static_cast<unsigned>((d * 40503U) & 0xFFFFU);
}

TimeOfDay dailyPuzzleTime(long days) {
    unsigned word = dailySeedWord(days);
    for (int t = 0; t < hundredthsInADay; ++t) {
        TimeOfDay time = timeOfHundredths(t);
        if (seedWordOf(secondsSinceMidnight(time)) == word) return time;
    }
    return {};  // every word is some time's (the tests go through them all)
}

}  // namespace numcross
