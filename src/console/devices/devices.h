// The small interfaces behind the console: what a screen, keyboard, tone generator,
// printer port and clock must do. They hold no rule of the game or of the text screen.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "console/random.h"
#include "console/screen.h"
#include "console/tune.h"

namespace numcross {

class Display {
public:
    virtual ~Display() = default;
    virtual void show(const Screen& screen) = 0;  // draw what changed since the last call
};

// A key as the keyboard gives it: an ordinary character or an extended key's scan code.
struct RawKey {
    bool extended = false;
    unsigned char code = 0;
    bool operator==(const RawKey&) const = default;
};

inline constexpr unsigned char scanUp = 72, scanLeft = 75, scanRight = 77, scanDown = 80;
inline constexpr unsigned char scanF1 = 59;  // F1 to F10 are 59 to 68
inline RawKey functionKey(int n) { return {true, static_cast<unsigned char>(scanF1 + n - 1)}; }
inline constexpr unsigned char scanHome = 71, scanPageUp = 73, scanEnd = 79, scanPageDown = 81, scanInsert = 82,
                               scanDelete = 83, scanF11 = 133, scanF12 = 134;

// Input that is no key of the PC keyboard (a sequence it never sends, a byte that is no character):
// the game never sees it, but it ends a wait for any key.
inline constexpr RawKey unknownInput{true, 0};

// A deadline that never comes: the wait ends only for input or a signal.
inline constexpr double forever = std::numeric_limits<double>::infinity();

// The keyboard of the active front end. Its wait is the only place where the program's time
// passes: the device sleeps (in the kernel, or in its window system's event wait) and services
// what it must meanwhile (a repaint, a blink), so a game that waits for a key does not wake.
class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Input already typed, or none; never waits. Every input comes out, the keys the game never
    // acts on too (unknownInput for what is no key), so that any of them can end a wait for any key.
    virtual std::optional<RawKey> read() = 0;
    // Returns when a key may be there, a signal has come or the clock's now() reaches the deadline.
    virtual void waitUntil(double deadline) = 0;
};

// Sounds a tune in the background; the console keeps its time on the clock, so the game's pace
// is the same with sound, without sound and in tests.
class ToneGenerator {
public:
    virtual ~ToneGenerator() = default;
    virtual void start(const std::vector<Sound>& sounds) = 0;  // returns at once
    virtual void stop() = 0;                                   // silence now; the tune is over
};

// What a printer port reports when it cannot take the output; the text is the message shown.
class PrinterFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class PrinterPort {
public:
    virtual ~PrinterPort() = default;
    // Hands the device what it takes of the bytes, waiting at most maxWait seconds for it to take
    // any; returns how many it took (0 when it took none in that time, or a signal came). What it
    // took has reached the device. A device that cannot print throws PrinterFailure.
    virtual std::size_t send(std::string_view bytes, double maxWait) = 0;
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
};

}  // namespace numcross
