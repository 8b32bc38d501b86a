// SPDX-License-Identifier: MIT
// numcross: the number crossword puzzle. Reads the command line, opens the front end chosen, plays
// or prints, and reports; every way the game ends comes back here, so the terminal is always restored.
#include <fcntl.h>
#include <sys/stat.h>
#include <sysexits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/cell_dump.h"
#include "app/front_end_choice.h"
#include "app/open_front_end.h"
#include "app/options.h"
#include "app/puzzle_report.h"
#include "app/screenshot.h"
#include "base/reasons.h"
#include "config.h"
#include "console/console.h"
#include "game/game.h"
#include "posix/clock.h"
#include "posix/file_replace.h"
#include "posix/kept_files.h"
#include "posix/printer_file.h"
#include "posix/signals.h"
#include "posix/wakeup.h"
#include "puzzle/daily.h"
#include "shell/program.h"
#include "shell/resume.h"

namespace {

using namespace numcross;

// A standard stream the game was started without is given /dev/null, before anything else opens
// a descriptor: the next file opened (the wake-up pipe, the capture of standard error, a printer)
// would otherwise take its number, and what is meant for the stream would land in it. Standard
// output gets /dev/null for reading only, so that a write to it still fails as on the closed
// stream: --printer - is then a printer that does not work, and --help a write that failed.
void openClosedStandardStreams() {
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lower ones are open by now, so this one takes the stream's number.
        [[maybe_unused]] int opened = open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
    }
}

// A printer on the game's own terminal would write into the screen the game draws, for good.
bool isOwnTerminal(const std::string& path) {
    struct stat target {};
    if (stat(path.c_str(), &target) != 0 || !S_ISCHR(target.st_mode)) return false;
    struct stat own {};
    if (stat("/dev/tty", &own) == 0 && own.st_rdev == target.st_rdev) return true;
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (isatty(fd) && fstat(fd, &own) == 0 && own.st_rdev == target.st_rdev) return true;
    return false;
}

// What --help and --version print: a write that fails (a closed or full standard output) is a
// failure of the run, not a success.
int writeStandardOutput(const char* text) {
    if (std::fputs(text, stdout) == EOF || std::fflush(stdout) != 0) {
        std::fprintf(stderr, "numcross: write error on standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

// One line of the game's own on standard error.
void say(const std::string& line) { std::fprintf(stderr, "numcross: %s\n", line.c_str()); }

int finish(const ProgramEnd& end, const Options& options) {
    if (!end.printerReason.empty()) {
        std::fprintf(stderr, "numcross: the printer %s: %s\n", options.printer.c_str(), end.printerReason.c_str());
    } else if (!end.message.empty()) {
        std::string printer = end.byPrinter ? " (" + options.printer + ")" : "";
        std::fprintf(stderr, "numcross: %s%s\n", end.message.c_str(), printer.c_str());
    }
    if (end.signal != 0) endBySignal(end.signal);
    return end.status;
}

// Prints the puzzle of each time asked for, in turn (of the clock's time when none is given).
int printOnly(const Options& options) {
    FilePrinter printer(options.printer);
    std::vector<std::optional<TimeOfDay>> times(options.seedTimes.begin(), options.seedTimes.end());
    if (times.empty()) times.emplace_back();
    for (const std::optional<TimeOfDay>& time : times) {
        SystemClock clock(time);
        std::unique_ptr<FrontEndDevices> batch = openFrontEnd(FrontEnd::batch, clock, options);
        Console console({batch->display(), batch->keyboard(), batch->tone(), printer, clock});
        console.setFailuresOnScreen(false);
        Game game(console);
        try {
            printWithoutPlaying(game);
        } catch (const ProgramEnd& end) {
            return finish(end, options);
        }
    }
    return 0;
}

// The device the console shows on, or the device and the file that NUMCROSS_CELL_DUMP names.
Display& shownOn(Display& device, std::optional<CellDumpDisplay>& dump) {
    const char* path = std::getenv("NUMCROSS_CELL_DUMP");
    if (path == nullptr || *path == '\0') return device;
    return dump.emplace(device, path);
}

// Plays one game in the front end of that kind, on the clock and the printer file beside it, kept
// in `files` (and played on from `resumed`, when given); says how the game ended once the front
// end is closed, and returns the exit status.
int playIn(FrontEnd kind, const Options& options, KeptFiles& files, const std::optional<KeptPuzzle>& resumed) {
    SystemClock clock(resumed ? std::optional<TimeOfDay>(resumed->time) : options.seedTime());
    FilePrinter printer(options.printer);
    PuzzleReport report(clock, printer, options.printer, files, resumed);
    ProgramEnd end;
    std::string noSound;
    {
        std::unique_ptr<FrontEndDevices> frontEnd;
        try {
            frontEnd = openFrontEnd(kind, clock, options);
        } catch (const std::runtime_error& error) {  // the front end cannot run the game
            say(error.what());
            return 2;
        }
        std::optional<CellDumpDisplay> dump;
        report.showOn([&](const std::string& status, const std::string& notice) { frontEnd->showStatus(status, notice); });
        Devices devices{
            shownOn(frontEnd->display(), dump), frontEnd->keyboard(), frontEnd->tone(), report, report, &report};
        end = resumed ? resumeOn(devices, *resumed) : playOn(devices);
        noSound = frontEnd->tone().failure();
        report.showOn({});
    }  // the front end is closed here, the terminal restored, before anything is said on standard error
    if (!noSound.empty()) std::fprintf(stderr, "numcross: no sound: %s\n", noSound.c_str());
    if (int printouts = report.printouts(); printouts > 0)
        std::fprintf(stderr, "numcross: F5 printed %d %s to %s\n", printouts, printouts == 1 ? "printout" : "printouts",
                     report.printedTo().c_str());
    for (const std::string& note : files.notes()) say(note);
    if (std::string kept = files.report(); !kept.empty()) say(kept);
    if (std::string daily = files.dailyLine(); !daily.empty()) std::fprintf(stderr, "%s\n", daily.c_str());
    return finish(end, options);
}

// A game in the terminal or the window.
int play(FrontEnd kind, const Options& options) {
    // The puzzle is taken for this game before anything is drawn: a kept puzzle of the time asked
    // for is played on (or, with --afresh, set aside), and one held by another game is left to it.
    KeptFiles files(keptFolder());
    if (options.daily) files.playingDaily(dateText(*options.daily));
    std::optional<KeptPuzzle> resumed;
    std::optional<TimeOfDay> time = options.seedTime();
    auto playedElsewhere = [&] {
        std::fprintf(stderr, "numcross: the puzzle of %s is being played elsewhere\n",
                     puzzleTimeText(*files.heldElsewhere()).c_str());
        return 2;
    };
    if (options.afresh) {
        if (!files.claim(*time)) return playedElsewhere();
        try {
            if (std::string old = files.setAsideAsOld(*time); !old.empty())
                std::fprintf(stderr, "numcross: the puzzle of %s starts afresh; what was kept of it is in %s\n",
                             puzzleTimeText(*time).c_str(), shownPath(old).c_str());
        } catch (const FileWriteError& error) {
            say(error.what());
            return 2;
        }
    } else if (options.resume || time) {
        std::vector<std::string> notes;
        resumed = files.find(time, replayFault, notes);
        for (const std::string& note : notes) say(note);
        if (files.heldElsewhere()) return playedElsewhere();
        if (!resumed && options.resume) {
            if (time)
                std::fprintf(stderr, "numcross: no puzzle of %s is kept\n", puzzleTimeText(*time).c_str());
            else
                std::fprintf(stderr, "numcross: no puzzle is kept (in %s)\n", shownPath(keptFolder()).c_str());
            // A window started from the desktop's "play on" has nobody to read that: a new puzzle.
            if (!(kind == FrontEnd::window && !options.seedTime())) return 2;
        }
    }
    return playIn(kind, options, files, resumed);
}

int run(int argc, char** argv) {
    auto [options, error] = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (error.empty() && !options.print && !options.help && !options.version && isOwnTerminal(options.printer))
        error = "--printer " + options.printer + " is the game's own terminal: the printout would tear its screen";
    if (!error.empty()) {
        std::fprintf(stderr, "numcross: %s\n%s", error.c_str(), tryHelpText);
        return 2;
    }
    if (options.help) return writeStandardOutput(usageText);
    if (options.stats) {
        bool unreadable = false;
        std::string stats = "numcross: " + solvedStats(keptFolder(), unreadable) + "\n";
        if (!unreadable) return writeStandardOutput(stats.c_str());
        std::fputs(stats.c_str(), stderr);
        return 1;
    }
    if (options.version)
        return writeStandardOutput(
            ("numcross " NUMCROSS_VERSION "\nsound: " + soundBuiltIn() + "\n" + copyrightText).c_str());
    wakeup::open();  // before a handler can post to it
    installSignalHandlers(options.printer == "-");
    FrontEndChoice choice = chooseFrontEnd(options, surroundingsOfThisProcess(windowBuilt));
    if (!choice.error.empty()) {
        say(choice.error);
        return 2;
    }
    // The terminal's game loads the player's locale when it first gives a system's reason or plays
    // its first tune, not before its first screen (whether the terminal takes UTF-8, the locale's
    // name says); the others at once: the window's libraries start threads of their own, and
    // nobody waits for a printout's or a picture's start.
    if (choice.frontEnd != FrontEnd::terminal) useReasonsLanguage();
    switch (choice.frontEnd) {
        case FrontEnd::headless: return writeScreenshot(options);
        case FrontEnd::batch: return printOnly(options);
        default: return play(choice.frontEnd, options);
    }
}

}  // namespace

int main(int argc, char** argv) {
    openClosedStandardStreams();
    // Whatever else goes wrong unwinds to here, so the terminal is restored on the way.
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("numcross: out of memory\n", stderr);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "numcross: internal error: %s\n", failure.what());
    } catch (...) {
        std::fputs("numcross: internal error\n", stderr);
    }
    return EX_SOFTWARE;
}
