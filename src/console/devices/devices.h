// The small interfaces behind the console: what a screen, keyboard, tone generator,
// printer port and clock must do. They hold no rule of the game or of the text screen.
#pragma once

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
inline constexpr unsigned char scanHome = 71, scanPageUp = 73, scanEnd = 79, scanPageDown = 81, scanInsert = 82,
                               scanDelete = 83, scanF11 = 133, scanF12 = 134;

// Input that is no key of the PC keyboard (a sequence it never sends, a byte that is no character):
// the game never sees it, but it ends a wait for any key.
inline constexpr RawKey unknownInput{true, 0};

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Input already typed, or none; never waits. Every input comes out, the keys the game never
    // acts on too (unknownInput for what is no key), so that any of them can end a wait for any key.
    virtual std::optional<RawKey> read() = 0;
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
    virtual void send(std::string_view bytes) = 0;  // has reached the device when it returns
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
