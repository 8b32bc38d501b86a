// SPDX-License-Identifier: MIT
// The puzzles in progress kept as files, one for each puzzle's time, in the game's state folder:
// each played by one game at a time, and the order they were played in kept beside them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "devices/keeper.h"
#include "devices/solved.h"

namespace numcross {

// $XDG_STATE_HOME/numcross, or ~/.local/state/numcross where it is unset (or not absolute).
std::string keptFolder();

// "12.34.56.78": the name of the file a puzzle is kept in.
std::string keptFileName(const TimeOfDay& time);

// "played": the file of the folder that names its kept puzzles, the one played last first.
extern const char* const playedOrderName;

// A path as a message shows it: the home folder as ~, quoted where it holds control characters.
std::string shownPath(const std::string& path);

// "solved": the file of the folder that records each puzzle solved, its guesses and the time it
// was played for; and what --stats says of it: how many, the fewest guesses, the median time.
// The puzzles of the day solved are listed after it, each as its result line, and last how many
// lines were passed over. Where the record is there but cannot be read, or is not such a record,
// that is said instead and `unreadable` set.
extern const char* const solvedRecordName;
std::string solvedStats(const std::string& folder, bool& unreadable);

class KeptFiles : public PuzzleKeeper {
public:
    explicit KeptFiles(std::string folder);
    ~KeptFiles() override { release(); }
    KeptFiles(const KeptFiles&) = delete;
    KeptFiles& operator=(const KeptFiles&) = delete;

    // Takes the puzzle of that time for this game alone, until the end of the game: an advisory
    // lock (flock) on a lock file beside its kept file, which the kernel lets go of should the
    // game die. False when another game holds it; where no lock can be had (a folder that cannot
    // be made), the game plays on without one, as it cannot keep anything there either.
    bool claim(const TimeOfDay& time);

    // Writes the puzzle whole over its file: a temporary file beside it, synced, renamed over the
    // name itself (a link or a device found there is set aside under ".bad" first, never written
    // through); the folders are made (0700) where they are missing. The first answer of a sitting
    // puts the puzzle first in the order of play. A failure is kept for the line after the game.
    void keep(const KeptPuzzle& kept) override;
    void forget(const TimeOfDay& time) override;
    // Forgotten, and added to the record of solved puzzles (with the date, for a puzzle of the
    // day: see playingDaily).
    void solved(const KeptPuzzle& kept) override;
    void playingDaily(std::string date) { daily_ = std::move(date); }
    // The line of the puzzle of the day's result, once it is solved; empty before.
    std::string dailyLine() const;

    // The kept puzzle of that time, or of the one played last when no time is given (the first
    // the order of play names, then the files it does not name, written last first), that reads
    // whole and passes `fault` (empty: it plays on). A name that is no regular file or does not
    // play on is renamed with ".bad" added, and `notes` gets a line that says so; the next one is
    // then tried. The puzzle found is claimed; where a puzzle is held by another game the search
    // stops there, and heldElsewhere() names it.
    std::optional<KeptPuzzle> find(std::optional<TimeOfDay> time, const KeptCheck& fault,
                                   std::vector<std::string>& notes);
    std::optional<TimeOfDay> heldElsewhere() const { return elsewhere_; }

    // Sets the kept file of that time aside whole, under ".old" added to its name (never over an
    // earlier one), so that its puzzle starts afresh: the new name, or empty where there was no
    // file. Throws FileWriteError where it cannot be set aside.
    std::string setAsideAsOld(const TimeOfDay& time);

    // The line after the game: where the puzzle is kept and with how many answers, or why it is
    // not and what its file still holds; empty where there is nothing to say.
    std::string report() const;
    // Lines about files set aside while the game ran.
    const std::vector<std::string>& notes() const { return notes_; }

    // The puzzle that a file keeps now, of those this game has played.
    std::optional<TimeOfDay> kept() const { return onDisk_ ? time_ : std::nullopt; }

private:
    std::string pathOf(const TimeOfDay& time) const { return folder_ + "/" + keptFileName(time); }
    std::string setAside(const std::string& path, const char* suffix);  // the new name, or empty
    void release();
    // The order of play (its first `most` names), read, and written with the puzzle first (or
    // left out, once it is over).
    std::vector<std::string> readOrder(std::size_t most = SIZE_MAX) const;
    bool putInOrder(const TimeOfDay& time, bool first);

    std::string folder_;
    int lock_ = -1;
    std::string lockPath_;
    std::optional<TimeOfDay> time_;     // the puzzle of this game
    std::optional<TimeOfDay> ordered_;  // the puzzle this game has put first in the order
    std::optional<TimeOfDay> elsewhere_;
    bool first_ = false;                 // the order names it first: --resume plays it on
    bool over_ = false;                  // finished or shown: its file is removed
    std::optional<std::size_t> onDisk_;  // the answers its file holds
    std::size_t playedFrom_ = 0;         // the answers it was played on from
    std::size_t given_ = 0;              // the answers of the last keep
    double sittingStart_;                // the game's start, on the monotonic clock, in seconds
    long playedBefore_ = 0;              // the seconds it was played for before this game
    std::string solvedLine_;             // what is said of it once it is solved
    std::string daily_;                  // the date of the puzzle of the day, when it is one
    long guesses_ = 0, seconds_ = 0;     // of the puzzle solved
    long secondsPlayed() const;
    std::string failure_;  // why the last answer was not kept, with the file's name
    std::vector<std::string> notes_;
};

}  // namespace numcross
