// SPDX-License-Identifier: MIT
#include "app/puzzle_report.h"

#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

namespace numcross {

namespace {

// Wraps the clock, the printer and the kept files so that calls passing through also update a
// small record of the puzzle: its time, the numbers placed, and whether it is kept or over.
// Changes to that record are followed by tell(), which builds the status line afresh and hands it
// to the callback, if one is set. For printouts, beginPrintout() sets up two flags, send() updates
// them as bytes are taken or the printer fails, and endPrintout() reads them to decide whether to
// count one.
constexpr const char* dash = " \u2014 ";

// A path as the player writes it: from the root, with the home folder as "~".
std::string asThePlayerWritesIt(std::string path) {
    if (!path.empty() && path[0] != '/') {
        std::vector<char> folder(4096);
        if (getcwd(folder.data(), folder.size()) != nullptr) path = std::string(folder.data()) + "/" + path;
    }
    const char* home = std::getenv("HOME");
    std::string homeFolder = home ? home : "";
    while (homeFolder.size() > 1 && homeFolder.back() == '/') homeFolder.pop_back();
    // The slash is part of the comparison so that only a whole folder name matches: with
    // HOME=/home/ann/, trimmed to /home/ann, /home/ann/a.prn becomes ~/a.prn while
    // /home/anna/a.prn stays as it is.
    if (homeFolder.size() > 1 && path.compare(0, homeFolder.size() + 1, homeFolder + "/") == 0)
        return "~" + path.substr(homeFolder.size());
    return path;
}

}  // namespace

PuzzleReport::PuzzleReport(Clock& clock, PrinterPort& printer, std::string printerName, KeptFiles& files,
                           const std::optional<KeptPuzzle>& resumed)
    : clock_(clock), printer_(printer), printerName_(std::move(printerName)), files_(files) {
    // A resumed puzzle fills puzzle_ here, so the first clock reading in timeOfDay() does not
    // replace it.
    if (resumed) {
        puzzle_ = resumed->time;
        placed_ = placedCount(*resumed);
        kept_ = true;
    }
}

void PuzzleReport::showOn(Show show) {
    show_ = std::move(show);
    tell();
}

std::string PuzzleReport::status() const {
    std::string line = "numcross";
    if (!puzzle_) return line;
    line += dash + puzzleTimeText(*puzzle_);
    if (placed_ >= numbersToPlace) return line + dash + "solved: all " + std::to_string(numbersToPlace) + " placed";
    line += dash + placedText(placed_);
    if (kept_ && !over_) line += dash + ("kept as " + asThePlayerWritesIt(keptFolder() + "/" + keptFileName(*puzzle_)));
    return line;
}

std::string PuzzleReport::printedTo() const {
    return printerName_ == "-" ? "standard output" : asThePlayerWritesIt(printerName_);
}

void PuzzleReport::tell(const std::string& notice) {
    if (show_) show_(status(), notice);
}

TimeOfDay PuzzleReport::timeOfDay() {
    TimeOfDay time = clock_.timeOfDay();
    if (!puzzle_) {  // the game's first reading of the clock is its seed
        puzzle_ = time;
        tell();
    }
    return time;
}

std::size_t PuzzleReport::send(std::string_view bytes, double maxWait) {
    std::size_t taken = 0;
    try {
        taken = printer_.send(bytes, maxWait);
    } catch (const PrinterFailure&) {
        printing_ = false;  // a printout that failed is not one F5 printed
        throw;
    }
    if (taken > 0) printed_ = true;
    return taken;
}

bool PuzzleReport::beginPrintout(double maxWait) {
    if (!printer_.beginPrintout(maxWait)) return false;
    printing_ = true;
    printed_ = false;
    return true;
}

void PuzzleReport::endPrintout() {
    printer_.endPrintout();
    // The exchange clears printing_, so a second end without a new begin counts nothing; neither
    // does a printout that failed or had no byte taken.
    if (!std::exchange(printing_, false) || !printed_) return;
    ++printouts_;
    tell("printed to " + printedTo());
}

void PuzzleReport::keep(const KeptPuzzle& kept) {
    files_.keep(kept);
    puzzle_ = kept.time;
    placed_ = placedCount(kept);
    // Asked of the files after the write rather than assumed, so status() names a kept file only
    // when kept() reports one.
    kept_ = files_.kept().has_value();
    tell();
}

void PuzzleReport::forget(const TimeOfDay& time) {
    files_.forget(time);
    over_ = true;
    tell();
}

void PuzzleReport::solved(const KeptPuzzle& kept) {
    files_.solved(kept);
    puzzle_ = kept.time;
    placed_ = numbersToPlace;
    over_ = true;
    tell();
}

}  // namespace numcross
