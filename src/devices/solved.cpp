// SPDX-License-Identifier: MIT
#include "devices/solved.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "base/quoted.h"

namespace numcross {

namespace {

// Turns a puzzle's answers and playing time into the texts shown at its end, and writes and reads
// the record of solved puzzles. The live texts count outcomes in the kept answers: a match is a
// number placed, a noGood is a guess. recordLine writes the words that solvedSummary later splits
// at white space, so the two must agree on their order. The summary reuses dailyResult and
// minutesText, so both sides word a result alike.
std::string guessesText(long guesses) { return std::to_string(guesses) + (guesses == 1 ? " guess" : " guesses"); }

}  // namespace

const std::string_view solvedRecordHeader = "numcross solved 1";

int placedCount(const KeptPuzzle& kept) {
    return static_cast<int>(std::count_if(kept.answers.begin(), kept.answers.end(),
                                          [](const Answer& a) { return a.outcome == Answer::Outcome::match; }));
}

std::string placedText(int placed) {
    return std::to_string(placed) + " of " + std::to_string(numbersToPlace) + " placed";
}

// Adding 30 before the whole division rounds to the nearest minute: 89 seconds give 1, 90 give 2,
// and 10 give 0, which max lifts to 1.
std::string minutesText(long seconds) { return std::to_string(std::max(1L, (seconds + 30) / 60)) + " min"; }

SolvedPuzzle solvedPuzzle(const KeptPuzzle& kept, long seconds, std::string date) {
    long guesses = std::count_if(kept.answers.begin(), kept.answers.end(),
                                 [](const Answer& a) { return a.outcome == Answer::Outcome::noGood; });
    return {kept.time, guesses, seconds, std::move(date)};
}

std::string solvedLine(const KeptPuzzle& kept, long seconds) {
    return "Solved: the puzzle of " + puzzleTimeText(kept.time) + ", all " + std::to_string(placedCount(kept)) +
           " numbers placed with " + guessesText(solvedPuzzle(kept, seconds).guesses) + ", in " + minutesText(seconds);
}

std::string dailyResult(const std::string& date, long guesses, long seconds) {
    return "numcross " + date + ": solved with " + guessesText(guesses) + " in " + minutesText(seconds);
}

std::string recordLine(const SolvedPuzzle& solved) {
    // The date goes last because it is optional: solvedSummary reads it as a fourth word that may
    // be absent.
    return puzzleTimeText(solved.time) + " " + std::to_string(solved.guesses) + " " + std::to_string(solved.seconds) +
           (solved.date.empty() ? "" : " " + solved.date) + "\n";
}

std::optional<std::string> solvedSummary(std::string_view record, int* passedOver) {
    // Only the start is compared; the getline below then drops the whole first line.
    if (record.substr(0, solvedRecordHeader.size()) != solvedRecordHeader) return std::nullopt;
    std::istringstream lines{std::string(record)};
    std::string line;
    std::getline(lines, line);
    std::vector<long> guesses, seconds;
    std::string fewestOf, dailies;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string time, date;
        long g = -1, s = -1;
        if (!(words >> time >> g >> s) || !parseTimeOfDay(time) || g < 0 || s < 0) {
            if (passedOver != nullptr) ++*passedOver;
            continue;
        }
        if (words >> date) dailies += "\n" + dailyResult(quotedText(date, 10), g, s);
        // Compared before g is added, and strictly, so on a tie the earlier puzzle keeps its
        // place.
        if (guesses.empty() || g < *std::min_element(guesses.begin(), guesses.end())) fewestOf = time;
        guesses.push_back(g);
        seconds.push_back(s);
    }
    if (guesses.empty()) return std::nullopt;
    std::sort(seconds.begin(), seconds.end());
    std::size_t n = seconds.size();
    // An even count takes the mean of the middle two: 1500 and 1800 seconds give 1650, shown as 28
    // min.
    long median = n % 2 == 1 ? seconds[n / 2] : (seconds[n / 2 - 1] + seconds[n / 2]) / 2;
    long fewest = *std::min_element(guesses.begin(), guesses.end());
    return std::to_string(n) + (n == 1 ? " puzzle" : " puzzles") + " solved; the fewest guesses " +
           std::to_string(fewest) + " (the puzzle of " + fewestOf + "), the median time " + minutesText(median) +
           dailies;
}

}  // namespace numcross
