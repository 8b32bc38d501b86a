// SPDX-License-Identifier: MIT
// The tone generator through SDL2's audio: each tune is rendered as a square wave and queued on
// a device that is open only while tunes sound.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/devices.h"

namespace numcross {

// All of SDL's work happens on a thread of its own with every signal blocked (SDL's threads,
// created from it, inherit that), so that opening a device never holds up the game and every
// signal reaches the thread that waits for keys. An open device keeps SDL's audio thread awake
// even when paused, so it is closed, and SDL's audio shut down, a moment after the last tune.
// When SDL has no device to offer, the tones stay silent for the rest of the run.
class SdlTone : public ToneGenerator {
public:
    SdlTone();
    ~SdlTone() override;
    SdlTone(const SdlTone&) = delete;
    SdlTone& operator=(const SdlTone&) = delete;

    void start(const std::vector<Sound>& sounds) override;
    void stop() override;

    // Why there is no sound, once SDL has failed to give a device; empty while all is well.
    std::string failure() const override;

    static constexpr int rate = 44100;
    static constexpr double linger = 0.25;  // seconds the device stays open for a following tune

private:
    void run();
    bool open();
    void close();

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Sound> sounds_;  // the tune to sound
    unsigned tune_ = 0;          // counts the tunes started
    bool playing_ = false;
    bool quit_ = false;
    std::string failure_;
    std::uint32_t device_ = 0;  // worker only
    std::thread worker_;
};

}  // namespace numcross
