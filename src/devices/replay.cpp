// SPDX-License-Identifier: MIT
#include "devices/replay.h"

#include <algorithm>
#include <utility>

namespace numcross {

// Stands between the game and the real devices, with live_ deciding for each call which side
// answers. During the replay the keyboard hands out keys_, the clock jumps to deadlines, the
// display remembers the latest screen, and tunes and keeper reports are dropped. The keyboard's
// waitUntil makes the one switch, through goLive, and from then on calls are passed through, with
// times shifted by the clock's offset.
ReplayDevices::ReplayDevices(const Devices& real, std::deque<RawKey> keys) : real_(real), keys_(std::move(keys)) {}

void ReplayDevices::goLive() {
    // Keeps the game's time continuous: with replay time 12.5 and real time 3.0 the offset is 9.5,
    // so now() goes on from 12.5.
    clock_.offset = clock_.replayTime - real_.clock.now();
    live_ = true;
    if (display_.last) real_.display.show(*display_.last);
    display_.last.reset();
}

void ReplayDevices::QuietDisplay::show(const Screen& screen) {
    if (owner.live_)
        owner.real_.display.show(screen);
    else
        last = screen;
}

std::optional<RawKey> ReplayDevices::ReplayKeyboard::read() {
    if (owner.live_) return owner.real_.keyboard.read();
    // One key to a wait, so that the game takes each as a player's and no type-ahead overflows.
    if (given || owner.keys_.empty()) return std::nullopt;
    given = true;
    RawKey key = owner.keys_.front();
    owner.keys_.pop_front();
    return key;
}

void ReplayDevices::ReplayKeyboard::waitUntil(double deadline) {
    if (!owner.live_) {
        given = false;
        // A wait with a deadline stays in the replay even when no keys are left; it moves the time
        // on and returns.
        if (!owner.keys_.empty() || deadline != forever) {
            if (deadline != forever) owner.clock_.replayTime = std::max(owner.clock_.replayTime, deadline);
            return;
        }
        owner.goLive();  // every key given, and the game waits for the next: the player's
    }
    // The deadline is in the game's time, so the offset comes off: 14.5 becomes 5.0 with an offset
    // of 9.5. forever is passed on unchanged, to keep its meaning of no deadline.
    owner.real_.keyboard.waitUntil(deadline == forever ? forever : deadline - owner.clock_.offset);
}

bool ReplayDevices::ReplayKeyboard::closeRequested() const {
    return owner.live_ && owner.real_.keyboard.closeRequested();
}

void ReplayDevices::QuietTone::start(const std::vector<Sound>& sounds) {
    if (owner.live_) owner.real_.tone.start(sounds);
}

void ReplayDevices::QuietTone::stop() {
    if (owner.live_) owner.real_.tone.stop();
}

double ReplayDevices::ReplayClock::now() { return owner.live_ ? owner.real_.clock.now() + offset : replayTime; }

void ReplayDevices::QuietKeeper::keep(const KeptPuzzle& kept) {
    // Answers given again by the replay are not reported anew, and the real set may have no
    // keeper.
    if (owner.live_ && owner.real_.keeper != nullptr) owner.real_.keeper->keep(kept);
}

void ReplayDevices::QuietKeeper::forget(const TimeOfDay& time) {
    if (owner.live_ && owner.real_.keeper != nullptr) owner.real_.keeper->forget(time);
}

void ReplayDevices::QuietKeeper::solved(const KeptPuzzle& kept) {
    // Passed on as solved, because the inherited version would call forget and lose the answers.
    if (owner.live_ && owner.real_.keeper != nullptr) owner.real_.keeper->solved(kept);
}

}  // namespace numcross
