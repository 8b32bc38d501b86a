// numcross: the number crossword puzzle. Reads the command line, picks the devices and runs the
// game; every way the game ends comes back here, so the terminal is always restored.
#include <unistd.h>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "app/options.h"
#include "app/sound.h"
#include "console/console.h"
#include "console/devices/clock.h"
#include "console/devices/headless.h"
#include "console/devices/printer_file.h"
#include "console/devices/silent_tone.h"
#include "console/devices/stderr_capture.h"
#include "console/devices/terminal.h"
#include "shell/game.h"
#include "shell/program.h"

namespace {

using namespace numcross;

void onSignal(int signalNumber) { requestEnd(signalNumber); }

void installSignalHandlers() {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: waits end at once and the console ends the program
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
    std::signal(SIGPIPE, SIG_IGN);  // a printer pipe whose reader went away is a device fault
}

int printOnly(const Options& options) {
    SystemClock clock(options.seedTime);
    FilePrinter printer(options.printer);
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
        if (!end.message.empty()) std::cerr << "numcross: " << end.message << " (" << options.printer << ")\n";
        return end.status;
    }
    return 0;
}

int play(const Options& options) {
    if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::cerr << "numcross: standard input and output must be a terminal (--print prints a puzzle without one)\n";
        return 2;
    }
    SystemClock clock(options.seedTime);
    FilePrinter printer(options.printer);
    ProgramEnd end;
    std::string noSound;
    {
        StderrCapture quiet;  // what libraries print would land on the game's screen
        SoundOutput sound(false);
        try {
            Terminal terminal;
            Console console({terminal, terminal, sound.tone(), printer, clock});
            Game game(console);
            try {
                runProgram(game);
            } catch (const ProgramEnd& ended) {
                end = ended;
            }
        } catch (const std::runtime_error& error) {  // the terminal could not be set up
            std::cerr << "numcross: " << error.what() << "\n";
            return 2;
        }
        noSound = sound.failure();
    }
    if (!noSound.empty()) std::cerr << "numcross: no sound: " << noSound << "\n";
    if (!end.message.empty()) std::cerr << "numcross: " << end.message << " (" << options.printer << ")\n";
    return end.status;
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    auto [options, error] = parseOptions(std::vector<std::string>(argv + 1, argv + argc));
    if (!error.empty()) {
        std::cerr << "numcross: " << error << "\n" << usageText;
        return 2;
    }
    if (options.help) {
        std::cout << usageText;
        return 0;
    }
    if (options.version) {
        std::cout << "numcross 1.0.0\n";
        return 0;
    }
    installSignalHandlers();
    return options.print ? printOnly(options) : play(options);
}
