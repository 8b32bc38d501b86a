// SPDX-License-Identifier: MIT
// A tone generator over a device that takes samples: the tunes queued for a thread of its own that
// opens the device, writes each tune's square wave, silences it when the tune is over and closes it
// a moment after the last one; and, where the device fails, the tone generator it falls back on.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "devices/devices.h"
#include "devices/front_end_devices.h"

namespace numcross {

// How one front end's sound device takes the samples: signed 16-bit mono at TonePlayer::rate.
// Called on the player's thread only, never with its lock held.
class SampleSink {
public:
    virtual ~SampleSink() = default;
    virtual bool open(std::string& failure) = 0;  // false, with why, when the device cannot be had
    // Hands the device what it takes of the samples, waiting a moment at most for room; how many
    // it took (0: none yet), or none, with why, when the device fails or stops taking any.
    virtual std::optional<std::size_t> write(const std::int16_t* samples, std::size_t count, std::string& failure) = 0;
    virtual void silence() = 0;  // what the device still holds is dropped at once
    virtual void close() = 0;    // closed; it may be opened again
    virtual void leave() {}      // the thread ends: what the device's library keeps for it
};

// The device is opened and written on a thread of its own with every signal blocked (threads
// made from it inherit that), so that opening a device never holds up the game and every signal
// reaches the thread that waits for keys. An open device may keep its library awake even while it
// is silent, so it is closed a moment after the last tune. When the device cannot be opened or
// cannot play, the fallback is opened on that thread too (it may load a library) and from then on
// plays every tune, beginning with the one under way; without a fallback, or when it cannot be
// opened either, the tunes stay silent for the rest of the run.
class TonePlayer : public ToneGenerator {
public:
    // A null sink: the fallback plays from the first tune.
    explicit TonePlayer(std::unique_ptr<SampleSink> sink, ToneOpener fallback = {});
    ~TonePlayer() override;
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    void start(const std::vector<Sound>& sounds) override;
    void stop() override;

    // Why there is no sound: why the device failed (and why the fallback did too, when there is
    // one); empty while a tune can sound.
    std::string failure() const override;

    static constexpr int rate = 44100;
    static constexpr double linger = 0.25;  // seconds the device stays open for a following tune

private:
    void run();
    bool play(unsigned tune, const std::vector<Sound>& sounds, std::unique_lock<std::mutex>& lock,
              std::string& failure);
    void fail(std::string why, std::unique_lock<std::mutex>& lock);
    bool current(unsigned tune) const { return !quit_ && playing_ && tune == tune_; }

    std::unique_ptr<SampleSink> sink_;  // worker only
    bool open_ = false;                 // worker only: the sink is open
    ToneOpener openFallback_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Sound> sounds_;  // the tune to sound
    unsigned tune_ = 0;          // counts the tunes started
    bool playing_ = false;
    bool quit_ = false;
    bool silent_ = false;                      // the device and the fallback have failed: no tune sounds
    std::string sinkFailure_;                  // set once the device has failed
    std::unique_ptr<ToneGenerator> fallback_;  // plays once the device has failed; called under mutex_ only
    std::string fallbackFailure_;              // the fallback could not be opened
    std::thread worker_;
};

}  // namespace numcross
