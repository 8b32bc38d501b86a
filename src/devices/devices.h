// SPDX-License-Identifier: MIT
// The small interfaces behind the console: what a screen, keyboard, tone generator,
// printer port and clock must do. They hold no rule of the game or of the text screen.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "base/screen.h"
#include "base/sound.h"
#include "base/time_of_day.h"
#include "devices/keeper.h"

namespace numcross {

class Display {
public:
    virtual ~Display() = default;
    virtual void show(const Screen& screen) = 0;  // draw what changed since the last call
};

// A deadline that never comes: the wait ends only for input or a signal.
inline constexpr double forever = std::numeric_limits<double>::infinity();

// How many keys are held that the game has not read yet: what is typed beyond them is dropped.
inline constexpr std::size_t typeAheadLimit = 256;

// The keyboard of the active front end. Its wait is where the program's time passes (but for a
// printer's stall, which the printer port spends in slices of its own: see PrinterPort): the
// device sleeps (in the kernel, or in its window system's event wait) and services what it must
// meanwhile (a repaint, a blink), so a game that waits for a key does not wake.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Input already typed, or none; never waits. Every input comes out, the keys the game never
    // acts on too (unknownInput for what is no key), so that any of them can end a wait for any key.
    virtual std::optional<RawKey> read() = 0;
    // How many of the reads that come next are sure to give nothing, counted by the keyboard as
    // made: the caller may leave them out. A wait, or a read the caller does make, ends that count.
    // A keyboard that never gives input (a run that only prints) says noInputEver.
    static constexpr int noInputEver = std::numeric_limits<int>::max();
    virtual int quietReads() { return 0; }
    // Returns when a key may be there, a signal has come or the clock's now() reaches the deadline.
    virtual void waitUntil(double deadline) = 0;
    // The caller has waited on its own (the printer's slices): the next read looks for input, as
    // after waitUntil.
    virtual void waited() {}
    // The player has closed the front end (a window). The device then gives one press of its
    // close key (the key the program ends with), and one more after each wait, which returns at
    // once; the console cuts a tune short for it, so the close is serviced at the next step.
    virtual bool closeRequested() const { return false; }
};

// Sounds a tune in the background; the console keeps its time on the clock, so the game's pace
// is the same with sound, without sound and in tests.
class ToneGenerator {
public:
    virtual ~ToneGenerator() = default;
    virtual void start(const std::vector<Sound>& sounds) = 0;  // returns at once
    virtual void stop() = 0;                                   // silence now; the tune is over
    virtual std::string failure() const { return {}; }         // why a wanted sound is not heard
};

// What a printer port reports when it cannot take the output; the text is the message shown,
// and the reason, where the system gave one that the message does not tell, is said after the game.
class PrinterFailure : public std::runtime_error {
public:
    explicit PrinterFailure(const std::string& message, std::string reason = {})
        : std::runtime_error(message), reason_(std::move(reason)) {}
    const std::string& reason() const { return reason_; }

private:
    std::string reason_;
};

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Hands the device what it takes of the bytes, waiting (asleep, keys unread) at most maxWait
    // seconds for it to take any, so the console gives it short slices; returns how many it took
    // (0 when it took none in that time, or a signal came). What it took has reached the device.
    // A device that cannot print throws PrinterFailure.
    virtual std::size_t send(std::string_view bytes, double maxWait) = 0;
    // A printout is to begin: the device becomes its own until endPrintout (a file that other
    // programs print to is locked against them), so that the printout lands whole. False when it
    // is not free within maxWait seconds; it is asked again, as a send that took nothing is.
    virtual bool beginPrintout(double /*maxWait*/) { return true; }
    // The printout is over, whole or cut short: others may print again.
    virtual void endPrintout() {}
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual TimeOfDay timeOfDay() = 0;
    virtual double now() = 0;  // seconds on a steady clock
};

// The set the console works through.
struct Devices {
    Display& display;
    Keyboard& keyboard;
    ToneGenerator& tone;
    PrinterPort& printer;
    Clock& clock;
    PuzzleKeeper* keeper = nullptr;  // where the puzzle in progress is kept; none: it is not
};

}  // namespace numcross
