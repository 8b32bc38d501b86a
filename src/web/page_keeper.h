// SPDX-License-Identifier: MIT
// The puzzles in progress kept by the page, one item of the browser's local storage for each
// puzzle's time, in the same text as the native files; a browser that keeps nothing plays on.
#pragma once

#include <optional>

#include "devices/keeper.h"

namespace numcross {

// Writes the puzzle after each answer and removes it once it is over. A storage that is not
// there or refuses is the page's to report, once; the game never hears of it.
class PageKeeper : public PuzzleKeeper {
public:
    void keep(const KeptPuzzle& kept) override;
    void forget(const TimeOfDay& time) override;
};

// The puzzle the page keeps for that time, when there is one and its answers play on. One that
// does not read, is of another time or does not replay is set aside under its name with ".bad"
// added, and the page says so; the game then starts as with nothing kept.
std::optional<KeptPuzzle> keptOnPage(const TimeOfDay& time);

}  // namespace numcross
