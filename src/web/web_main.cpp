// SPDX-License-Identifier: MIT
// numcross in a web page: the puzzle of the address's time (?t=HH:MM:SS.CC), the puzzle of the day
// (?daily, today's by UTC, or ?daily=YYYY-MM-DD) or that of the time of day, played on the page's
// devices, and played on from where it stood when the page keeps it. The page
// starts it once its font is loaded; a file that is no font is the page's to report, as a font that
// could not be fetched is.
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "devices/solved.h"
#include "posix/clock.h"
#include "puzzle/daily.h"
#include "shell/program.h"
#include "shell/resume.h"
#include "web/browser.h"
#include "web/page_keeper.h"

// The page's functions (src/web/library.js).
extern "C" {
int numcross_page_asked_time(char* buffer, int size);
int numcross_page_asked_daily(char* buffer, int size);
void numcross_page_puzzle(const char* time, const char* refused, const char* daily);
void numcross_page_ended(const char* failure);
}

namespace {

using namespace numcross;

// The puzzle asked for: its time, and the date when it is the puzzle of the day.
struct Asked {
    TimeOfDay time;
    std::string daily;
};

// The asked text of the address's parameter, or nothing where it is not there; refused (the
// text) where it is too long to be anything asked.
std::optional<std::string> askedText(int (*ask)(char*, int), std::optional<std::string>& refused) {
    char asked[64] = {};
    int length = ask(asked, sizeof asked);
    if (length < 0) return std::nullopt;
    if (length >= static_cast<int>(sizeof asked)) {
        refused = std::string(asked);
        return std::string();
    }
    return std::string(asked, static_cast<std::size_t>(length));
}

// The asked time; else the asked date's puzzle of the day (today's, by UTC, where no date or not
// a date is asked); else the time of day, when none is asked or the asked one is not a time. The
// page is told which and says so under the screen.
Asked puzzleTime() {
    std::optional<std::string> refused;
    Asked chosen{SystemClock().timeOfDay(), {}};
    if (std::optional<std::string> time = askedText(numcross_page_asked_time, refused)) {
        if (std::optional<TimeOfDay> parsed = refused ? std::nullopt : parseTimeOfDay(*time))
            chosen.time = *parsed;
        else
            refused = refused.value_or(*time);
    } else if (std::optional<std::string> date = askedText(numcross_page_asked_daily, refused)) {
        std::optional<CivilDate> day = date->empty() || refused ? std::nullopt : parseDate(*date);
        if (!day && !date->empty()) refused = refused.value_or(*date);
        if (!day) day = dateOfDay(static_cast<long>(std::time(nullptr) / 86400));
        chosen = {dailyPuzzleTime(daysSinceEpoch(*day)), dateText(*day)};
    }
    numcross_page_puzzle(puzzleTimeText(chosen.time).c_str(), refused ? refused->c_str() : nullptr,
                         chosen.daily.empty() ? nullptr : chosen.daily.c_str());
    return chosen;
}

}  // namespace

int main() {
    std::string failure;
    try {
        Asked asked = puzzleTime();
        TimeOfDay time = asked.time;
        SystemClock clock(time);
        BrowserPrinter printer("numcross-" + puzzleTimeText(time, '.') + ".prn");
        std::optional<Font> font;
        try {
            font = pageFont();
        } catch (const FontError&) {
            pageCannotLoad("font");  // the page says it in the player's words; no game, no end line
            return 0;
        }
        KeptReading kept = keptOnPage(time);
        BrowserFrontEnd page(clock, printer, std::move(*font));
        PageKeeper keeper(kept.secondsPlayed.value_or(0), asked.daily);
        showProgress(kept.kept ? placedCount(*kept.kept) : 0);
        showSolvedRecord();
        Devices devices{page.display(), page.keyboard(), page.tone(), printer, clock, &keeper};
        ProgramEnd end = kept.kept ? resumeOn(devices, *kept.kept) : playOn(devices);
        printer.finishPrintout();  // F9 right after F5 still gives the printout
        if (end.status != 0) failure = end.message;
    } catch (const std::exception& error) {
        failure = error.what();
    }
    numcross_page_ended(failure.empty() ? nullptr : failure.c_str());
    return 0;
}
