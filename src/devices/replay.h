// SPDX-License-Identifier: MIT
// Devices that first give a script of keys on a clock of their own, quietly, and then hand over
// to the real ones: a kept puzzle's answers are given again in no time, with no tune and nothing
// drawn, and play goes on on the real devices from the screen they left.
#pragma once

#include <deque>
#include <optional>

#include "base/screen.h"
#include "devices/devices.h"

namespace numcross {

class ReplayDevices {
public:
    // The real set, and the keys to give first. The hand-over comes at the first wait for a key
    // with no deadline once every key is given: then the screen is shown on the real display.
    ReplayDevices(const Devices& real, std::deque<RawKey> keys);
    ReplayDevices(const ReplayDevices&) = delete;
    ReplayDevices& operator=(const ReplayDevices&) = delete;

    Devices devices() { return {display_, keyboard_, tone_, real_.printer, clock_, &keeper_}; }
    bool live() const { return live_; }

private:
    void goLive();

    struct QuietDisplay : Display {
        explicit QuietDisplay(ReplayDevices& owner) : owner(owner) {}
        void show(const Screen& screen) override;
        ReplayDevices& owner;
        std::optional<Screen> last;
    };
    struct ReplayKeyboard : Keyboard {
        explicit ReplayKeyboard(ReplayDevices& owner) : owner(owner) {}
        std::optional<RawKey> read() override;
        void waitUntil(double deadline) override;
        bool closeRequested() const override;
        ReplayDevices& owner;
        bool given = false;  // a key was given since the last wait: the next one waits for a wait
    };
    struct QuietTone : ToneGenerator {
        explicit QuietTone(ReplayDevices& owner) : owner(owner) {}
        void start(const std::vector<Sound>& sounds) override;
        void stop() override;
        std::string failure() const override { return owner.real_.tone.failure(); }
        ReplayDevices& owner;
    };
    // The replay's time jumps to each deadline; once live the real clock runs on from there.
    struct ReplayClock : Clock {
        explicit ReplayClock(ReplayDevices& owner) : owner(owner) {}
        TimeOfDay timeOfDay() override { return owner.real_.clock.timeOfDay(); }
        double now() override;
        ReplayDevices& owner;
        double replayTime = 0;
        double offset = 0;  // replay time minus real time at the hand-over
    };
    struct QuietKeeper : PuzzleKeeper {
        explicit QuietKeeper(ReplayDevices& owner) : owner(owner) {}
        void keep(const KeptPuzzle& kept) override;
        void forget(const TimeOfDay& time) override;
        void solved(const KeptPuzzle& kept) override;
        ReplayDevices& owner;
    };

    Devices real_;
    std::deque<RawKey> keys_;
    bool live_ = false;
    QuietDisplay display_{*this};
    ReplayKeyboard keyboard_{*this};
    QuietTone tone_{*this};
    ReplayClock clock_{*this};
    QuietKeeper keeper_{*this};
};

}  // namespace numcross
