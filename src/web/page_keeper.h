// SPDX-License-Identifier: MIT
// The puzzles in progress kept by the page, one item of the browser's local storage for each
// puzzle's time, in the same text as the native files; a browser that keeps nothing plays on.
// Beside them, the record of solved puzzles, in the text of the native record.
#pragma once

#include <chrono>
#include <string>

#include "devices/keeper.h"

namespace numcross {

// Writes the puzzle after each answer, with the seconds played in all its sittings, and removes
// it once it is over; the page's bar is told how far it is, and what is said once it is solved.
// A storage that is not there or refuses is the page's to report, once; the game never hears of
// it.
class PageKeeper : public PuzzleKeeper {
public:
    // The seconds the puzzle was played for before this sitting; the date of the puzzle of the
    // day (YYYY-MM-DD), or empty for another.
    PageKeeper(long playedBefore, std::string daily);
    void keep(const KeptPuzzle& kept) override;
    void forget(const TimeOfDay& time) override;
    // Forgotten, added to the record of solved puzzles, and said in the bar.
    void solved(const KeptPuzzle& kept) override;

private:
    long secondsPlayed() const;
    std::chrono::steady_clock::time_point sittingStart_ = std::chrono::steady_clock::now();
    long playedBefore_;
    std::string daily_;
};

// The puzzle the page keeps for that time, when there is one and its answers play on, with the
// seconds it counts. One that does not read, is of another time or does not replay is set aside
// under its name with ".bad" added, and the page says so; the game then starts as with nothing
// kept (a reading with no puzzle).
KeptReading keptOnPage(const TimeOfDay& time);

// The bar's progress: "23 of 77 placed"; and the record's summary for the page's list of solved
// puzzles (none where nothing is solved yet).
void showProgress(int placed);
void showSolvedRecord();

}  // namespace numcross
