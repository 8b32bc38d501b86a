// SPDX-License-Identifier: MIT
#include "devices/headless.h"

#include <algorithm>
#include <utility>

namespace numcross {

// Plays a run without real devices: keys come from a queue, and the waits of the keyboard and the
// printer move a virtual clock forward instead of sleeping. read takes the front entry once its
// time has come or its condition holds; waitUntil moves the clock towards that, or throws
// ScriptEnded when nothing could end the wait. The tone log and the printer capture take their
// times from the clock they are given.
ScriptedKeyboard& ScriptedKeyboard::at(double seconds, RawKey key) {
    script_.push_back({seconds, nullptr, key});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::when(std::function<bool()> condition, RawKey key) {
    script_.push_back({0, std::move(condition), key});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::type(std::string_view characters, double seconds) {
    for (char c : characters) at(seconds, RawKey{false, static_cast<unsigned char>(c)});
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::stopWhen(std::function<bool()> condition) {
    stop_ = std::move(condition);
    return *this;
}

ScriptedKeyboard& ScriptedKeyboard::closeAt(double seconds, RawKey closeKey) {
    closeAt_ = seconds;
    closeKey_ = closeKey;
    return *this;
}

std::optional<RawKey> ScriptedKeyboard::read() {
    // Tested ahead of the close key and the script, so the run ends here even when a key is due.
    if (stop_ && stop_()) throw ScriptEnded{};
    if (closeRequested() && !closeKeyGiven_) {
        closeKeyGiven_ = true;
        return closeKey_;
    }
    if (script_.empty()) return std::nullopt;
    const Scripted& next = script_.front();
    bool due = next.condition ? next.condition() : next.time <= clock_.now();
    if (!due) return std::nullopt;
    RawKey key = next.key;
    script_.pop_front();
    return key;
}

void ScriptedKeyboard::waitUntil(double deadline) {
    if (closeRequested()) {
        closeKeyGiven_ = false;  // once more after every wait, until the program has ended
        return;
    }
    // No wait runs past the close, so a deadline still equal to forever below means that no close
    // is scripted either.
    deadline = std::min(deadline, closeAt_);
    if (!script_.empty() && script_.front().condition) {
        // A condition can only come true while the program works: a wait for a key alone would
        // never end, a wait with a deadline runs to it.
        if (script_.front().condition()) return;
        if (deadline == forever) throw ScriptEnded{};
        clock_.advanceTo(deadline);
    } else if (!script_.empty()) {
        // With a key at 3 and a deadline of 2 the clock stops at 2, and read still finds nothing
        // due.
        clock_.advanceTo(std::min(script_.front().time, deadline));
    } else {
        if (deadline == forever) throw ScriptEnded{};
        clock_.advanceTo(deadline);
    }
}

void ToneLog::start(const std::vector<Sound>& sounds) {
    sounds_.insert(sounds_.end(), sounds.begin(), sounds.end());
    starts_.push_back(clock_.now());
}

void ToneLog::stop() { stops_.push_back(clock_.now()); }

std::size_t PrinterCapture::send(std::string_view bytes, double maxWait) {
    while (!stalls_.empty() && bytes_.size() >= stalls_.front().after) {
        Stall& stall = stalls_.front();
        // The stall is timed from the first send it holds back, not from the byte before it. A
        // stall of 5 seconds met at time 0 with a maxWait of 2 returns 0 at times 2, 4 and 5; the
        // send after that takes bytes.
        if (!stall.until) stall.until = clock_.now() + stall.seconds;
        if (clock_.now() < *stall.until) {  // the wait that reaches its end took nothing either
            clock_.advanceTo(std::min(*stall.until, clock_.now() + maxWait));
            return 0;
        }
        stalls_.pop_front();
    }
    if (!stalls_.empty()) bytes = bytes.substr(0, stalls_.front().after - bytes_.size());  // up to the next stall
    bool fails = bytes_.size() + bytes.size() > limit_;
    // What fits under the limit is kept before the throw: with a limit of 8 and 6 bytes taken, a
    // send of 5 adds 2 and then fails. The inner min keeps the subtraction from wrapping when more
    // than the limit was already taken.
    if (fails) bytes = bytes.substr(0, limit_ - std::min(limit_, bytes_.size()));
    bytes_.append(bytes);
    if (!bytes.empty()) pieces_.emplace_back(bytes);
    if (fails) throw PrinterFailure(message_, reason_);
    return bytes.size();
}

bool PrinterCapture::beginPrintout(double maxWait) {
    // The exchange empties heldFor_, so later tries wait for the same end instead of starting the
    // hold again.
    if (heldFor_) heldUntil_ = clock_.now() + *std::exchange(heldFor_, std::nullopt);
    if (heldUntil_ && clock_.now() < *heldUntil_) {  // as with a stall, the wait that reaches its end took nothing
        clock_.advanceTo(std::min(*heldUntil_, clock_.now() + maxWait));
        return false;
    }
    heldUntil_.reset();
    printouts_.emplace_back(bytes_.size(), std::string::npos);
    return true;
}

void PrinterCapture::endPrintout() {
    // The npos test makes a second call harmless to the end already recorded.
    if (!printouts_.empty() && printouts_.back().second == std::string::npos) printouts_.back().second = bytes_.size();
}

void PrinterCapture::failAfter(std::size_t bytes, std::string message, std::string reason) {
    limit_ = bytes;
    message_ = std::move(message);
    reason_ = std::move(reason);
}

void PrinterCapture::stallAfter(std::size_t bytes, double seconds) {
    Stall stall{bytes, seconds, std::nullopt};
    // Keeps the stalls in ascending order, which send relies on when it looks at the front alone;
    // stalls at the same byte count run one after another.
    auto later = std::find_if(stalls_.begin(), stalls_.end(), [&](const Stall& s) { return s.after > bytes; });
    stalls_.insert(later, stall);
}

}  // namespace numcross
