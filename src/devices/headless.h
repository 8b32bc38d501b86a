// SPDX-License-Identifier: MIT
// A headless set of devices for tests and batch runs: a virtual clock on which waits and tunes
// take no real time, scripted keys that arrive at given virtual times or once a condition holds,
// a display that keeps nothing (the console's own cell buffer is the screen), a tune log and a
// printer capture.
#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/sound.h"
#include "devices/devices.h"
#include "devices/keeper.h"

namespace numcross {

// Thrown when the program waits for a key and the script has none left: the end of a test run.
struct ScriptEnded {};

class VirtualClock : public Clock {
public:
    explicit VirtualClock(TimeOfDay start = {}) : start_(start) {}
    TimeOfDay timeOfDay() override { return start_; }
    double now() override { return now_; }
    void advanceTo(double t) { now_ = std::max(now_, t); }

private:
    TimeOfDay start_;
    double now_ = 0;
};

class ScriptedKeyboard : public Keyboard {
public:
    explicit ScriptedKeyboard(VirtualClock& clock) : clock_(clock) {}

    // Keys are delivered in the order they were scripted; each waits for its time or condition.
    ScriptedKeyboard& at(double seconds, RawKey key);
    ScriptedKeyboard& when(std::function<bool()> condition, RawKey key);
    ScriptedKeyboard& type(std::string_view characters, double seconds = 0);  // ordinary keys

    // Ends the run (ScriptEnded) at the first event check at which the condition holds.
    ScriptedKeyboard& stopWhen(std::function<bool()> condition);
    // The front end is closed at that time, and gives the close as that key.
    ScriptedKeyboard& closeAt(double seconds, RawKey closeKey);

    std::optional<RawKey> read() override;
    void waitUntil(double deadline) override;  // moves the virtual clock on to the next key or the deadline
    bool closeRequested() const override { return closeAt_ <= clock_.now(); }
    std::size_t left() const { return script_.size(); }

private:
    struct Scripted {
        double time = 0;
        std::function<bool()> condition;
        RawKey key;
    };
    VirtualClock& clock_;
    std::deque<Scripted> script_;
    std::function<bool()> stop_;
    double closeAt_ = forever;
    RawKey closeKey_;
    bool closeKeyGiven_ = false;
};

class NullDisplay : public Display {
public:
    void show(const Screen&) override {}
};

// Logs every sound it is given, with the virtual time at which its tune started.
class ToneLog : public ToneGenerator {
public:
    explicit ToneLog(Clock& clock) : clock_(clock) {}
    void start(const std::vector<Sound>& sounds) override;
    void stop() override;
    const std::vector<Sound>& sounds() const { return sounds_; }
    const std::vector<double>& starts() const { return starts_; }  // one per tune
    const std::vector<double>& stops() const { return stops_; }
    void clear() {
        sounds_.clear();
        starts_.clear();
        stops_.clear();
    }

private:
    Clock& clock_;
    std::vector<Sound> sounds_;
    std::vector<double> starts_;
    std::vector<double> stops_;
};

// Takes every byte at once unless scripted otherwise; a stall waits on the virtual clock.
class PrinterCapture : public PrinterPort {
public:
    explicit PrinterCapture(VirtualClock& clock) : clock_(clock) {}
    std::size_t send(std::string_view bytes, double maxWait) override;
    const std::string& bytes() const { return bytes_; }
    // What each send that took bytes took: the pieces the printer was given, in order.
    const std::vector<std::string>& pieces() const { return pieces_; }
    // Fails with this message (and the system's reason) once that many bytes have been taken.
    void failAfter(std::size_t bytes, std::string message, std::string reason = {});
    // Once that many bytes have been taken, takes nothing more for that many seconds from the
    // first byte it holds back (never again: infinity).
    void stallAfter(std::size_t bytes, double seconds);
    static constexpr double never = std::numeric_limits<double>::infinity();

    bool beginPrintout(double maxWait) override;
    void endPrintout() override;
    // Someone else prints on it: the next printout waits that many seconds from its first try.
    void heldElsewhere(double seconds) { heldFor_ = seconds; }
    // The bytes of each printout, from its first to one past its last (npos while it goes on).
    const std::vector<std::pair<std::size_t, std::size_t>>& printouts() const { return printouts_; }

private:
    VirtualClock& clock_;
    std::string bytes_;
    std::vector<std::string> pieces_;
    std::size_t limit_ = std::string::npos;
    std::string message_;
    std::string reason_;
    struct Stall {
        std::size_t after = 0;
        double seconds = 0;
        std::optional<double> until;  // set when the stall begins
    };
    std::deque<Stall> stalls_;
    std::optional<double> heldFor_, heldUntil_;
    std::vector<std::pair<std::size_t, std::size_t>> printouts_;
};

// The whole set, wired to one virtual clock.
struct HeadlessDevices {
    explicit HeadlessDevices(TimeOfDay time = {}) : clock(time) {}
    VirtualClock clock;
    ScriptedKeyboard keyboard{clock};
    NullDisplay display;
    ToneLog tones{clock};
    PrinterCapture printer{clock};
    KeeperLog keeper;
    Devices devices() { return {display, keyboard, tones, printer, clock, &keeper}; }
};

}  // namespace numcross
