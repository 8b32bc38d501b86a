// numcross: the number crossword puzzle. Reads the command line, picks the devices and runs the
// game; every way the game ends comes back here, so the terminal is always restored.
#include <fcntl.h>
#include <sys/stat.h>
#include <sysexits.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

#include "app/cell_dump.h"
#include "app/front_end.h"
#include "app/options.h"
#include "app/signals.h"
#include "app/sound.h"
#include "console/console.h"
#include "devices/headless.h"
#include "devices/silent_tone.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/printer_file.h"
#include "platform/stderr_capture.h"
#include "platform/terminal.h"
#include "platform/wakeup.h"
#include "shell/program.h"
#ifdef NUMCROSS_RENDER
#include "app/screenshot.h"
#include "platform/file_replace.h"
#include "render/png.h"
#endif
#ifdef NUMCROSS_WINDOW
#include "platform/window.h"
#endif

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

int finish(const ProgramEnd& end, const Options& options) {
    if (!end.message.empty()) {
        std::cerr << "numcross: " << end.message;
        if (end.byPrinter) std::cerr << " (" << options.printer << ")";
        std::cerr << "\n";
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
        NullDisplay display;
        VirtualClock noTime;
        ScriptedKeyboard noKeys(noTime);
        SilentTone tone;
        Console console({display, noKeys, tone, printer, clock});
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

// Plays one game on these devices; how it ended, for the caller to say once the devices are gone.
ProgramEnd playOn(const Devices& devices) {
    Console console(devices);
    Game game(console);
    try {
        runProgram(game);
    } catch (const ProgramEnd& ended) {
        return ended;
    }
    return {};  // runProgram never returns: the program ends only by ProgramEnd
}

// The device the console shows on, or the device and the file that NUMCROSS_CELL_DUMP names.
Display& shownOn(Display& device, std::optional<CellDumpDisplay>& dump) {
    const char* path = std::getenv("NUMCROSS_CELL_DUMP");
    if (path == nullptr || *path == '\0') return device;
    return dump.emplace(device, path);
}

int playInTerminal(const Options& options) {
    SystemClock clock(options.seedTime());
    FilePrinter printer(options.printer);
    ProgramEnd end;
    std::string noSound;
    {
        StderrCapture quiet;  // what libraries print (ALSA without a sound card) would tear the screen
        SoundOutput sound(options.mute);
        {
            std::optional<Terminal> terminal;
            try {
                terminal.emplace(clock);
            } catch (const std::runtime_error& error) {  // the terminal cannot run the game
                std::cerr << "numcross: " << error.what() << "\n";
                return 2;
            }
            std::optional<CellDumpDisplay> dump;
            end = playOn({shownOn(*terminal, dump), *terminal, sound.tone(), printer, clock});
        }  // the terminal is restored here, before anything is said on standard error
        noSound = sound.failure();
    }  // and what was collected meanwhile comes out
    if (!noSound.empty()) std::cerr << "numcross: no sound: " << noSound << "\n";
    return finish(end, options);
}

// ---- The window and the screenshot ----

#ifdef NUMCROSS_RENDER
constexpr bool windowBuilt =
#ifdef NUMCROSS_WINDOW
    true;
#else
    false;
#endif

// The window's font; nullopt when there is none, which has been said.
std::optional<Font> screenFont(const Options& options) {
    try {
        return options.font.empty() ? Font::console() : Font::fromFile(options.font);
    } catch (const FontError& error) {
        std::cerr << "numcross: " << error.what() << "\n";
        return std::nullopt;
    }
}

int screenshot(const Options& options) {
    std::optional<Font> font = screenFont(options);
    if (!font) return 2;
    TimeOfDay time = options.seedTime().value_or(SystemClock().timeOfDay());
    try {
        replaceFileContents(options.screenshot, encodePng(firstScreenOfPlay(time, *font)));
    } catch (const std::runtime_error& error) {  // a PngError or a FileWriteError: nothing was removed
        std::cerr << "numcross: cannot write the screenshot " << options.screenshot << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
#else
constexpr bool windowBuilt = false;

int screenshot(const Options&) {
    std::cerr << "numcross: --screenshot: this numcross was built without the screen renderer (it needs libpng)\n";
    return 2;
}
#endif

#ifdef NUMCROSS_WINDOW
int playInWindow(const Options& options) {
    std::optional<Font> font = screenFont(options);
    if (!font) return 2;
    SystemClock clock(options.seedTime());
    FilePrinter printer(options.printer);
    ProgramEnd end;
    std::string noSound;
    {
        std::optional<Window> window;
        try {
            window.emplace(clock, std::move(*font), functionKey(9));  // closing it is F9: the game ends
        } catch (const WindowError& error) {
            std::cerr << "numcross: " << error.what() << "\n";
            return 2;
        }
        SoundOutput sound(options.mute);  // made after the window, so it leaves SDL first
        std::optional<CellDumpDisplay> dump;
        end = playOn({shownOn(*window, dump), *window, sound.tone(), printer, clock});
        noSound = sound.failure();
    }
    if (!noSound.empty()) std::cerr << "numcross: no sound: " << noSound << "\n";
    return finish(end, options);
}
#else
int playInWindow(const Options&) { return 2; }  // never chosen: chooseFrontEnd knows it is not built
#endif

int play(const Options& options) {
    FrontEndChoice choice = chooseFrontEnd(options.frontEnd, surroundingsOfThisProcess(windowBuilt));
    if (!choice.error.empty()) {
        std::cerr << "numcross: " << choice.error << "\n";
        return 2;
    }
    return choice.frontEnd == FrontEnd::window ? playInWindow(options) : playInTerminal(options);
}

int run(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    auto [options, error] = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (error.empty() && !options.print && !options.help && !options.version && isOwnTerminal(options.printer))
        error = "--printer " + options.printer + " is the game's own terminal: the printout would tear its screen";
    if (!error.empty()) {
        std::cerr << "numcross: " << error << "\n" << tryHelpText;
        return 2;
    }
    if (options.help) return writeStandardOutput(usageText);
    if (options.version)
        return writeStandardOutput(("numcross " NUMCROSS_VERSION "\nsound: " + SoundOutput::builtIn() + "\n").c_str());
    wakeup::open();  // before a handler can post to it
    installSignalHandlers(options.printer == "-");
    if (!options.screenshot.empty()) return screenshot(options);
    return options.print ? printOnly(options) : play(options);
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
