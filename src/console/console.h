// SPDX-License-Identifier: MIT
// The console: the one door through which the game reaches the screen, the keyboard and its
// function-key events, the tone generator, the printer, the random numbers and the clock.
// Every operation services pending function keys before it acts, so a phase written as plain
// steps can still be interrupted between any two of them.
#pragma once

#include <algorithm>
#include <csignal>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/screen.h"
#include "base/time_of_day.h"
#include "console/events.h"
#include "console/random.h"
#include "console/text_screen.h"
#include "console/tune.h"
#include "devices/devices.h"

namespace numcross {

// Thrown to end the program; caught where the devices are owned, so they are restored.
struct ProgramEnd {
    int status = 0;
    std::string message;     // for standard error, when the end is a failure
    int signal = 0;          // the signal that asked for the end: raised again once the devices are restored
    bool byPrinter = false;  // the printer failed: the message is the printer's report
    std::string printerReason{};  // and the system's reason for it, where it gave one
};

// What a click or tap on a screen cell stands for, as the game tells it. The console asks twice:
// `button` as the click comes, for a label on the screen that acts as its key (which then goes the
// way that key would: a trapped function key is pressed there and then, even during a tune), and
// `keys` when the game reads the click as it would read a key, for the keys it stands for in the
// state of play at that moment. A click that stands for nothing is dropped.
struct PointerMap {
    std::function<std::optional<RawKey>(const Screen& screen, int row, int column)> button;
    std::function<std::vector<RawKey>(int row, int column)> keys;
};

class Console {
public:
    explicit Console(Devices devices);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Screen
    void setScreenWidth(int columns);
    void setKeyLabelLine(bool on);
    void setColor(int foreground, int background, std::optional<int> border = std::nullopt);
    void clearScreen();
    void locate(int row, int column, std::optional<bool> cursorVisible = std::nullopt);
    void printText(std::string_view text);
    void printTextLine(std::string_view text);
    void printNumber(double value);
    void printField(std::string_view format, double value);

    // Keyboard and events
    std::string pollKey();       // "", one character, or NUL + scan code
    std::string waitKey();       // polls until a key comes, servicing events and sleeping between polls
    void idle();                 // one pass of a loop that only waits: events, then sleep until input
    void delay(double seconds);  // a pause of that length, servicing events as they come
    void attachKeyHandler(int key, EventTable::Handler handler);
    void enableKey(int key);
    void disableKey(int key);
    // Called at every step of every phase. A quiet step is looked at here, inline; any other takes
    // the whole way, in its order: the end, the keys, a handler.
    void checkEvents() {
        if (quietStep()) {
            --quietReads_;
            return;
        }
        serviceStep();
    }
    // The steps of a loop from `first` to `last`, each as if checkEvents came before it, given to
    // `run` as runs [from, to) with no look between their steps; `run` calls nothing of the
    // console's. A run is one step, or the steps at which nothing can have happened (an end that
    // a signal requests meanwhile is taken after it).
    template <typename Run>
    void eachStep(int first, int last, Run run) {
        for (int at = first; at <= last;) {
            int end = at + 1;
            if (quietStep()) {
                end = std::min(last + 1, at + quietReads_);
                quietReads_ -= end - at;
            } else {
                serviceStep();
            }
            run(at, end);
            at = end;
        }
    }
    void resetEvents() { events_.reset(); }
    void stopEvents() { eventsStopped_ = true; }  // from here to the end no handler runs
    const EventTable& events() const { return events_; }
    void setPointerMap(PointerMap map) { pointer_ = std::move(map); }

    // Sound
    void playTune(std::string_view tune);

    // Printer. What is printed is gathered and sent in one piece when it must go out: at the end
    // of each line, before a function key's handler runs, before every wait and on the way out.
    void printerText(std::string_view text);
    void printerLine(std::string_view text = {});
    void printerField(std::string_view format, double value);
    // The lines sent between these two make one printout, which the printer takes whole: the
    // first byte waits, as for a printer that takes nothing, until no one else prints there.
    void beginPrintout();
    void endPrintout();

    // Random numbers and time
    float nextRandom();
    int nextRandomWhole(int n) {  // advances once; the whole part of n x R, computed exactly
        checkEvents();
        return wholePartOf(n, random_.advance());
    }
    void seedRandom(float t);
    float timeOfDay();
    TimeOfDay clockTime();  // the clock's time of day, as timeOfDay reads it

    // The puzzle in progress, kept after each answer for a later sitting, and no longer once over;
    // what the screen holds is shown first, so that the answer is seen before the disk is waited on.
    void keepPuzzle(const KeptPuzzle& kept);
    void forgetPuzzle(const TimeOfDay& time);
    void puzzleSolved(const KeptPuzzle& kept);  // every number placed: over, with its answers
    [[noreturn]] void endProgram();

    // Where a printer failure is reported: on the screen (with a wait for a key) or only to the
    // caller, for runs that have no screen.
    void setFailuresOnScreen(bool onScreen) { failuresOnScreen_ = onScreen; }

    const Screen& screen() const { return text_.screen(); }
    const RandomState& random() const { return random_; }
    const TuneSettings& tuneSettings() const { return tune_; }
    void present();  // hands the screen to the display

private:
    // What a wait services before it sleeps.
    enum class Servicing {
        everyKey,      // every key: a waiting handler runs (waitKey, idle, delay)
        keysRecorded,  // presses are only recorded, and a closed window ends the program (a tune)
        endKey,        // presses are recorded and the end key's handler runs (a printer that takes nothing)
        nothing,       // only a requested end is acted on (the report of a failed printer)
    };
    // How a pass of the wait ended.
    enum class Wait { ready, handlerWaiting, deadlinePassed, closed, serviced, slept };
    // The one wait: one pass that services what `level` allows and then, unless `ready` says the
    // wait is over, a handler waits to run, the deadline has passed or the window was closed,
    // shows the screen and sleeps in the keyboard until input, a signal or the deadline. While
    // the printer holds the game up its port sleeps in slices of its own, so that pass only services.
    Wait waitUntil(double deadline, Servicing level, const std::function<bool()>& ready = {});
    // A step at which nothing can have happened: no end requested, a read left that the keyboard
    // said would be quiet, no handler waiting.
    bool quietStep() const { return endRequest_ == 0 && quietReads_ > 0 && !events_.hasReady(); }
    void serviceStep();  // checkEvents at a step where something may be there to do
    void endIfRequested() const {
        if (int signalNumber = endRequest_) endBySignal(signalNumber);
    }
    [[noreturn]] static void endBySignal(int signalNumber);
    void drainKeyboard();
    void accept(RawKey key);  // one key from the keyboard: a function key's press, or typed
    std::optional<RawKey> takeTyped();
    void sendGathered();                     // what the printer was given so far, sent now
    void writeLastPrinterBytes() noexcept;  // on the way out: what the printer takes at once
    void send(std::string_view bytes);       // waits while the printer takes nothing, up to its timeout
    void suspendPrintout();             // a wait in the middle: others may print meanwhile
    [[noreturn]] void printerFailed(const PrinterFailure& failure);

    Devices devices_;
    const volatile std::sig_atomic_t& endRequest_;
    TextScreen text_;
    EventTable events_;
    int quietReads_ = 0;  // reads the keyboard said would give nothing, not made yet
    std::deque<RawKey> typed_;
    PointerMap pointer_;
    TuneSettings tune_;
    RandomState random_;
    int printerColumn_ = 0;
    std::string printerGathered_;  // printed, not yet sent
    enum class PrintoutState { none, begun, held } printout_ = PrintoutState::none;  // held: the printer is ours
    bool eventsStopped_ = false;
    bool failuresOnScreen_ = true;
};

// One printout for the length of a scope, however it is left.
class Printout {
public:
    explicit Printout(Console& console) : console_(console) { console_.beginPrintout(); }
    ~Printout() { console_.endPrintout(); }
    Printout(const Printout&) = delete;
    Printout& operator=(const Printout&) = delete;

private:
    Console& console_;
};

}  // namespace numcross
