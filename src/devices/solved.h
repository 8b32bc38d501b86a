// SPDX-License-Identifier: MIT
// What is said of a puzzle once it is solved, and the record of solved puzzles: its lines, and the
// summary of it (how many solved, the fewest guesses, the median time). The same text wherever a
// front end keeps the record (a file natively, an item of the page's storage).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "devices/keeper.h"

namespace numcross {

// The numbers a puzzle has to place: the list's 78 but the starter, placed from the start.
inline constexpr int numbersToPlace = 77;

// "23 of 77 placed": how far a puzzle is, by its MATCH answers.
int placedCount(const KeptPuzzle& kept);
std::string placedText(int placed);

// "31 min": a time played, to the nearest minute (1 at the least).
std::string minutesText(long seconds);

// A puzzle solved: its time, the guesses it took, the seconds it was played for and, for a
// puzzle of the day, its date (YYYY-MM-DD; empty for another puzzle).
struct SolvedPuzzle {
    TimeOfDay time;
    long guesses = 0;
    long seconds = 0;
    std::string date;
};
SolvedPuzzle solvedPuzzle(const KeptPuzzle& kept, long seconds, std::string date = {});

// "Solved: the puzzle of 12:34:56.78, all 77 numbers placed with 2 guesses, in 31 min".
std::string solvedLine(const KeptPuzzle& kept, long seconds);

// The line a player pastes for a puzzle of the day: "numcross 2027-01-03: solved with 2 guesses
// in 31 min".
std::string dailyResult(const std::string& date, long guesses, long seconds);

// The record: a header line, then a line for each puzzle solved ("12:34:56.78 2 1860", the date
// after it for a puzzle of the day). recordLine ends in a newline.
extern const std::string_view solvedRecordHeader;
std::string recordLine(const SolvedPuzzle& solved);

// "3 puzzles solved; the fewest guesses 0 (the puzzle of 12:34:56.78), the median time 25 min",
// each puzzle of the day solved after it as its result line; nothing where the record names no
// puzzle. Lines that do not read are passed over, and counted in *passedOver where it is given.
std::optional<std::string> solvedSummary(std::string_view record, int* passedOver = nullptr);

}  // namespace numcross
