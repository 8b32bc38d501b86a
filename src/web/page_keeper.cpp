// SPDX-License-Identifier: MIT
#include "web/page_keeper.h"

#include <string>

#include "shell/resume.h"

// The page's storage (src/web/library.js), by the puzzle's time as the player names it.
extern "C" {
void numcross_page_keep(const char* time, const char* text);
void numcross_page_forget(const char* time);
int numcross_page_kept(const char* time, char* buffer, int size);
void numcross_page_set_aside(const char* time, const char* why);
}

namespace numcross {

void PageKeeper::keep(const KeptPuzzle& kept) {
    numcross_page_keep(puzzleTimeText(kept.time).c_str(), keptText(kept).c_str());
}

void PageKeeper::forget(const TimeOfDay& time) { numcross_page_forget(puzzleTimeText(time).c_str()); }

std::optional<KeptPuzzle> keptOnPage(const TimeOfDay& time) {
    std::string name = puzzleTimeText(time);
    std::string text(256, '\0');
    for (;;) {  // the length first when the buffer is short, then the text
        int length = numcross_page_kept(name.c_str(), text.data(), static_cast<int>(text.size()));
        if (length < 0) return std::nullopt;
        if (static_cast<std::size_t>(length) > largestKept) {
            numcross_page_set_aside(name.c_str(), "too large");
            return std::nullopt;
        }
        if (static_cast<std::size_t>(length) < text.size()) {
            text.resize(static_cast<std::size_t>(length));
            break;
        }
        text.assign(static_cast<std::size_t>(length) + 1, '\0');
    }
    KeptReading reading = readKeptAs(text, time, replayFault);
    if (!reading.kept) numcross_page_set_aside(name.c_str(), reading.fault.c_str());
    return reading.kept;
}

}  // namespace numcross
