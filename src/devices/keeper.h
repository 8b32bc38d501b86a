// SPDX-License-Identifier: MIT
// A puzzle in progress kept for a later sitting: the answers given so far, the text they are kept
// in, and the device that keeps them (a folder of files natively, a log in tests).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/time_of_day.h"

namespace numcross {

// One answer: the entry picked and, for a placement, the board cell and the direction. A pick of
// an entry already placed is an answer too (ALREADY USED), with no cell.
struct Answer {
    enum class Way : char { across = 'A', down = 'D', pick = 'N' };
    enum class Outcome : char { match = 'M', noGood = 'X', alreadyUsed = 'U' };
    int entry = 0;
    Way way = Way::pick;
    int row = 0;  // the board cell, from 1; 0 for a pick
    int column = 0;
    Outcome outcome = Outcome::alreadyUsed;
    bool operator==(const Answer&) const = default;
};

struct KeptPuzzle {
    TimeOfDay time;
    std::vector<Answer> answers;
};

// "12:34:56.78", as the player names the puzzle; with '.' for the separator, "12.34.56.78", as
// a file of it is named.
std::string puzzleTimeText(const TimeOfDay& time, char separator = ':');

// The text a kept puzzle is written in, and read back: nullopt with the reason when the text is
// not a whole kept puzzle of this version or an earlier one. With the seconds it has been played
// for, where they are counted, the text is of format 2; without, of format 1 (as the page writes
// it, and as every earlier version did). Both are read.
std::string keptText(const KeptPuzzle& kept, std::optional<long> secondsPlayed = std::nullopt);
struct KeptReading {
    std::optional<KeptPuzzle> kept;
    std::string fault;                  // why not, when not
    std::optional<long> secondsPlayed;  // where the text counts them
};
KeptReading readKept(std::string_view text);

// More than any game's answers: a larger text is not one of ours, and is not read.
inline constexpr std::size_t largestKept = 1 << 20;

// What a kept puzzle's answers are checked with before they are played on (their replay): why
// they do not play on, or empty.
using KeptCheck = std::function<std::string(const KeptPuzzle&)>;

// The text kept under the name of that puzzle's time, read as readKept reads it, and faulty too
// when it keeps the puzzle of another time or `check` finds a fault in its answers; `kept` is
// set only when the puzzle plays on.
KeptReading readKeptAs(std::string_view text, const TimeOfDay& time, const KeptCheck& check);

// Where the game reports its answers. keep is called after each answer with all of them; forget
// once the puzzle is over (every number placed, or the solution shown); solved, in place of
// forget, with all the answers once every number is placed.
class PuzzleKeeper {
public:
    virtual ~PuzzleKeeper() = default;
    virtual void keep(const KeptPuzzle& kept) = 0;
    virtual void forget(const TimeOfDay& time) = 0;
    virtual void solved(const KeptPuzzle& kept) { forget(kept.time); }
};

// The headless keeper: what would be kept, in memory.
class KeeperLog : public PuzzleKeeper {
public:
    void keep(const KeptPuzzle& kept) override {
        last = kept;
        ++writes;
    }
    void forget(const TimeOfDay&) override {
        last.reset();
        forgotten = true;
    }
    std::optional<KeptPuzzle> last;
    int writes = 0;
    bool forgotten = false;
};

}  // namespace numcross
