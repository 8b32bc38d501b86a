// SPDX-License-Identifier: MIT
// The puzzle of the day: the calendar, and the rule that draws a time of day from a date.
#include <gtest/gtest.h>

#include <array>
#include <set>

#include "console/random.h"
#include "puzzle/daily.h"

namespace numcross {
namespace {

TEST(DailyCalendar, DatesAndDayNumbersGoBothWays) {
    struct Case {
        const char* text;
        long days;
    };
    const Case cases[] = {{"1970-01-01", 0},     {"2000-02-29", 11016}, {"2000-03-01", 11017},
                          {"2027-01-03", 20821}, {"2100-03-01", 47541}, {"9999-12-31", 2932896}};
    for (const Case& c : cases) {
        std::optional<CivilDate> date = parseDate(c.text);
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(daysSinceEpoch(*date), c.days) << c.text;
        EXPECT_EQ(dateText(dateOfDay(c.days)), c.text);
    }
    for (long days = 0; days < 3 * 146097; days += 37) EXPECT_EQ(daysSinceEpoch(dateOfDay(days)), days) << days;
}

TEST(DailyCalendar, OnlyRealDatesAreRead) {
    for (const char* text : {"2027-02-29", "2100-02-29", "2027-13-01", "2027-00-10", "2027-04-31", "1969-12-31",
                             "2027-1-03", "2027/01/03", "2027-01-03x", "", "abcd-ef-gh"})
        EXPECT_FALSE(parseDate(text)) << text;
    EXPECT_TRUE(parseDate("2024-02-29"));
    EXPECT_TRUE(parseDate("2000-02-29"));
}

TEST(DailyPuzzle, EachDayTakesTheEarliestTimeOfItsSeedWordAndNoTwoDaysShareOne) {
    // Every time of the day, once: the earliest time of each seed word.
    constexpr int day = 24 * 60 * 60 * 100;
    std::array<int, 65536> earliest{};
    earliest.fill(-1);
    for (int t = day - 1; t >= 0; --t) {
        TimeOfDay time{t / 360000, t / 6000 % 60, t / 100 % 60, t % 100};
        earliest[seedWordOf(secondsSinceMidnight(time))] = t;
    }
    for (int word = 0; word < 65536; ++word) ASSERT_GE(earliest[static_cast<std::size_t>(word)], 0) << word;

    std::set<unsigned> words;
    for (long days = 20000; days < 20000 + 65536; ++days) words.insert(dailySeedWord(days));
    EXPECT_EQ(words.size(), 65536u);

    for (long days : {0L, 1L, 20821L, 20822L, 30000L, 2932896L}) {
        TimeOfDay time = dailyPuzzleTime(days);
        int t = ((time.hours * 60 + time.minutes) * 60 + time.seconds) * 100 + time.hundredths;
        EXPECT_EQ(t, earliest[dailySeedWord(days)]) << dateText(dateOfDay(days));
    }
}

TEST(DailyPuzzle, TheRuleStaysAsTheReadmeStatesIt) {
    // Any two copies of the game agree on the day's puzzle: these are the rule's own results.
    TimeOfDay time = dailyPuzzleTime(daysSinceEpoch(*parseDate("2027-01-03")));
    EXPECT_EQ(dailySeedWord(20821), (20821u * 40503u) % 65536u);
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hours, time.minutes, time.seconds, time.hundredths);
    EXPECT_STREQ(text, "00:04:26.95");
}

}  // namespace
}  // namespace numcross
