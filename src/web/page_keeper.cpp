// SPDX-License-Identifier: MIT
#include "web/page_keeper.h"

#include <optional>
#include <utility>

#include "devices/solved.h"
#include "shell/resume.h"

// The page's storage (src/web/library.js): the kept puzzles by their times as the player names
// them, and the record of solved puzzles. Then what the bar and the page's lists show.
extern "C" {
void numcross_page_keep(const char* time, const char* text);
void numcross_page_forget(const char* time);
int numcross_page_kept(const char* time, char* buffer, int size);
void numcross_page_set_aside(const char* time, const char* why);
int numcross_page_record(const char* unused, char* buffer, int size);
void numcross_page_write_record(const char* text);
void numcross_page_progress(const char* text);
void numcross_page_solved(const char* line, const char* daily);
void numcross_page_solved_record(const char* summary);
}

namespace numcross {

namespace {

// An item of the storage read through one of the page's functions: its length first when the
// buffer is short, then its text; nothing where there is none, or where it is too large (and
// then tooLarge says so).
using ItemReader = int (*)(const char* name, char* buffer, int size);
std::optional<std::string> pageItem(ItemReader read, const char* name, bool* tooLarge = nullptr) {
    std::string text(256, '\0');
    for (;;) {
        int length = read(name, text.data(), static_cast<int>(text.size()));
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) > largestKept) {  // no game's answers, no record
            if (tooLarge) *tooLarge = true;
            return std::nullopt;
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            return text;
        }
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
    }
}

std::string solvedRecord() { return pageItem(numcross_page_record, "").value_or(""); }

}  // namespace

PageKeeper::PageKeeper(long playedBefore, std::string daily) : playedBefore_(playedBefore), daily_(std::move(daily)) {}

long PageKeeper::secondsPlayed() const {
    auto sitting = std::chrono::steady_clock::now() - sittingStart_;
    return playedBefore_ + static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(sitting).count());
}

void PageKeeper::keep(const KeptPuzzle& kept) {
    numcross_page_keep(puzzleTimeText(kept.time).c_str(), keptText(kept, secondsPlayed()).c_str());
    showProgress(placedCount(kept));
}

void PageKeeper::forget(const TimeOfDay& time) {
    numcross_page_forget(puzzleTimeText(time).c_str());
    numcross_page_progress("");  // the solution is shown: nothing is placed from here on
}

void PageKeeper::solved(const KeptPuzzle& kept) {
    numcross_page_forget(puzzleTimeText(kept.time).c_str());
    SolvedPuzzle puzzle = solvedPuzzle(kept, secondsPlayed(), daily_);
    // A record that is not one (another program's item) is left as it was and this puzzle not
    // added, so that nothing of it is lost.
    std::string record = solvedRecord();
    if (record.empty()) record = std::string(solvedRecordHeader) + "\n";
    if (record.compare(0, solvedRecordHeader.size(), solvedRecordHeader) == 0) {
        if (record.back() != '\n') record += '\n';
        numcross_page_write_record((record + recordLine(puzzle)).c_str());
    }
    std::string daily = daily_.empty() ? std::string() : dailyResult(daily_, puzzle.guesses, puzzle.seconds);
    numcross_page_solved(solvedLine(kept, puzzle.seconds).c_str(), daily.empty() ? nullptr : daily.c_str());
    showSolvedRecord();
}

void showProgress(int placed) { numcross_page_progress(placedText(placed).c_str()); }

void showSolvedRecord() {
    std::optional<std::string> summary = solvedSummary(solvedRecord());
    numcross_page_solved_record(summary ? summary->c_str() : nullptr);
}

KeptReading keptOnPage(const TimeOfDay& time) {
    std::string name = puzzleTimeText(time);
    bool tooLarge = false;
    std::optional<std::string> text = pageItem(numcross_page_kept, name.c_str(), &tooLarge);
    if (tooLarge) numcross_page_set_aside(name.c_str(), "too large");
    if (!text) return {};
    KeptReading reading = readKeptAs(*text, time, replayFault);
    if (!reading.kept) numcross_page_set_aside(name.c_str(), reading.fault.c_str());
    return reading;
}

}  // namespace numcross
