// SPDX-License-Identifier: MIT
// numcross in a web page: the puzzle of the address's time (?t=HH:MM:SS.CC) or of the time of day,
// played on the page's devices, and played on from where it stood when the page keeps it. The page
// starts it once its font is loaded; a file that is no font is the page's to report, as a font that
// could not be fetched is.
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "devices/keeper.h"
#include "posix/clock.h"
#include "shell/program.h"
#include "shell/resume.h"
#include "web/browser.h"
#include "web/page_keeper.h"

// The page's functions (src/web/library.js).
extern "C" {
int numcross_page_asked_time(char* buffer, int size);
void numcross_page_puzzle(const char* time, const char* refused);
void numcross_page_ended(const char* failure);
}

namespace {

using namespace numcross;

// The asked time, or the time of day when none is asked or the asked one is not a time; the page
// is told which and says so under the screen.
TimeOfDay puzzleTime() {
    char asked[64] = {};
    int length = numcross_page_asked_time(asked, sizeof asked);
    std::optional<TimeOfDay> time;
    if (length >= 0 && length < static_cast<int>(sizeof asked)) time = parseTimeOfDay(asked);
    TimeOfDay chosen = time ? *time : SystemClock().timeOfDay();
    numcross_page_puzzle(puzzleTimeText(chosen).c_str(), length >= 0 && !time ? asked : nullptr);
    return chosen;
}

}  // namespace

int main() {
    std::string failure;
    try {
        TimeOfDay time = puzzleTime();
        SystemClock clock(time);
        BrowserPrinter printer("numcross-" + puzzleTimeText(time, '.') + ".prn");
        std::optional<Font> font;
        try {
            font = pageFont();
        } catch (const FontError&) {
            pageCannotLoad("font");  // the page says it in the player's words; no game, no end line
            return 0;
        }
        std::optional<KeptPuzzle> kept = keptOnPage(time);
        BrowserFrontEnd page(clock, printer, std::move(*font));
        PageKeeper keeper;
        Devices devices{page.display(), page.keyboard(), page.tone(), printer, clock, &keeper};
        ProgramEnd end = kept ? resumeOn(devices, *kept) : playOn(devices);
        printer.finishPrintout();  // F9 right after F5 still gives the printout
        if (end.status != 0) failure = end.message;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    numcross_page_ended(failure.empty() ? nullptr : failure.c_str());
    return 0;
}
