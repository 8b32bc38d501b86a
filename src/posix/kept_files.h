// The puzzles in progress kept as files, one for each puzzle's time, in the game's state folder.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/keeper.h"

namespace numcross {

// $XDG_STATE_HOME/numcross, or ~/.local/state/numcross where it is unset (or not absolute).
std::string keptFolder();

// "12.34.56.78": the name of the file a puzzle is kept in.
std::string keptFileName(const TimeOfDay& time);

class KeptFiles : public PuzzleKeeper {
public:
    explicit KeptFiles(std::string folder) : folder_(std::move(folder)) {}

    // Writes the puzzle whole over its file: a temporary file beside it, synced, renamed over it;
    // the folders are made (0700) where they are missing. A failure is kept for failure().
    void keep(const KeptPuzzle& kept) override;
    void forget(const TimeOfDay& time) override;

    // The kept puzzle of that time, or of the file written last when no time is given, that
    // reads whole and passes `fault` (empty: it plays on). A file that does not is renamed with
    // ".bad" added, and `notes` gets a line that says so; the next one is then tried.
    using Check = std::function<std::string(const KeptPuzzle&)>;
    std::optional<KeptPuzzle> find(std::optional<TimeOfDay> time, const Check& fault, std::vector<std::string>& notes);

    // The puzzle that a file keeps now, of those this game has played.
    std::optional<TimeOfDay> kept() const { return kept_; }
    // Why the last answer could not be kept; empty when it was.
    const std::string& failure() const { return failure_; }

private:
    std::string pathOf(const TimeOfDay& time) const { return folder_ + "/" + keptFileName(time); }
    std::string setAside(const std::string& path);  // the new name, or empty

    std::string folder_;
    std::optional<TimeOfDay> kept_;
    std::string failure_;
};

}  // namespace numcross
