// The small interfaces behind the console: what a screen, keyboard, tone generator,
// printer port and clock must do. They hold no rule of the game or of the text screen.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "console/random.h"
#include "console/screen.h"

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

class Keyboard {
public:
    virtual ~Keyboard() = default;
    virtual std::optional<RawKey> read() = 0;          // a key already typed, or none; never waits
    virtual void waitForInput(double maxSeconds) = 0;  // until a key may be there or the time is up
};

class ToneGenerator {
public:
    virtual ~ToneGenerator() = default;
    virtual void tone(int frequency, double seconds) = 0;  // both block for their whole time
    virtual void rest(double seconds) = 0;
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
    virtual void sleep(double seconds) = 0;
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
