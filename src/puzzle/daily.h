// SPDX-License-Identifier: MIT
// The puzzle of the day: one time of day for each date, the same in every copy of the game.
//
// The random numbers keep 16 bits of the time that seeds them, so the 8,640,000 times of a day
// make 65,536 puzzles. The day's puzzle is chosen by its seed: for the date's day number d (days
// since 1970-01-01, UTC), the seed word is (d x 40503) mod 65536, which takes each of the 65,536
// words once in 65,536 days; its time is the earliest time of the day, in hundredths of a second
// from 00:00:00.00, whose seed word that is.
#pragma once

#include <optional>
#include <string>

#include "base/time_of_day.h"

namespace numcross {

struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;
};

// Days since 1970-01-01 and back, in the proleptic Gregorian calendar.
long daysSinceEpoch(const CivilDate& date);
CivilDate dateOfDay(long days);

// YYYY-MM-DD, a real date of the years 1970 to 9999; nothing otherwise.
std::optional<CivilDate> parseDate(const std::string& text);
std::string dateText(const CivilDate& date);

// The seed word of the day and the time of the day's puzzle.
unsigned dailySeedWord(long days);
TimeOfDay dailyPuzzleTime(long days);

}  // namespace numcross
