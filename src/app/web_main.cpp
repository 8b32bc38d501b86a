// numcross in a web page: the puzzle of the address's time (?t=HH:MM:SS.CC) or of the time of day,
// played on the page's devices. The page starts it once its font is loaded; a file that is no font
// is the page's to report, as a font that could not be fetched is.
#include <emscripten/emscripten.h>

#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "app/options.h"
#include "console/console.h"
#include "game/game.h"
#include "platform/browser.h"
#include "platform/clock.h"
#include "shell/program.h"

namespace {

using namespace numcross;

// clang-format off
EM_JS(int, pageAskedTime, (char* buffer, int size), {
    const asked = new URLSearchParams(location.search).get("t");
    if (asked === null) return -1;
    stringToUTF8(asked, buffer, size);
    return lengthBytesUTF8(asked);
});
EM_JS(void, pagePuzzle, (const char* time, const char* refused), {
    NumcrossPage.puzzle(UTF8ToString(time), refused ? UTF8ToString(refused) : null);
});
EM_JS(void, pageEnded, (const char* failure), { NumcrossPage.ended(failure ? UTF8ToString(failure) : null); });
// clang-format on

std::string timeText(const TimeOfDay& time, char separator) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%02d.%02d", time.hours, separator, time.minutes, separator,
                  time.seconds, time.hundredths);
    return text;
}

// The asked time, or the time of day when none is asked or the asked one is not a time; the page
// is told which and says so under the screen.
TimeOfDay puzzleTime() {
    char asked[64] = {};
    int length = pageAskedTime(asked, sizeof asked);
    std::optional<TimeOfDay> time;
    if (length >= 0 && length < static_cast<int>(sizeof asked)) time = parseTimeOfDay(asked);
    TimeOfDay chosen = time ? *time : SystemClock().timeOfDay();
    pagePuzzle(timeText(chosen, ':').c_str(), length >= 0 && !time ? asked : nullptr);
    return chosen;
}

}  // namespace

int main() {
    std::string failure;
    try {
        TimeOfDay time = puzzleTime();
        SystemClock clock(time);
        BrowserPrinter printer("numcross-" + timeText(time, '.') + ".prn");
        BrowserKeyboard keyboard(clock, printer);
        std::optional<Font> font;
        try {
            font = pageFont();
        } catch (const FontError&) {
            pageCannotLoad("font");  // the page says it in the player's words; no game, no end line
            return 0;
        }
        BrowserScreen screen(std::move(*font));
        BrowserTone tone;
        Console console({screen, keyboard, tone, printer, clock});
        Game game(console);
        try {
            runProgram(game);
        } catch (const ProgramEnd& end) {
            printer.finishPrintout();  // F9 right after F5 still gives the printout
            if (end.status != 0) failure = end.message;
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    pageEnded(failure.empty() ? nullptr : failure.c_str());
    return 0;
}
