// SPDX-License-Identifier: MIT
// The tone generator through ALSA's default device, with libasound loaded when the first tune
// sounds: about a fifth of the memory SDL2 takes. Where libasound is missing or its default device
// cannot open or cannot play (a desktop whose sound server ALSA has no plugin for), the tunes go
// to the tone that the fallback opens, SDL2's.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "devices/devices.h"
#include "devices/front_end.h"

namespace numcross {

struct AlsaLibrary;  // libasound's functions, looked up by name

// As SdlTone: the device is opened and written on a thread of its own with every signal blocked,
// and closed a moment after the last tune. The fallback, when it is needed, is opened on that
// thread too (it may load a library), and from then on plays every tune.
class AlsaTone : public ToneGenerator {
public:
    // useAlsa false: straight to the fallback (its own settings, SDL_AUDIODRIVER, were asked for).
    AlsaTone(ToneOpener fallback, bool useAlsa = true);
    ~AlsaTone() override;
    AlsaTone(const AlsaTone&) = delete;
    AlsaTone& operator=(const AlsaTone&) = delete;

    void start(const std::vector<Sound>& sounds) override;
    void stop() override;

    // Why there is no sound: why ALSA failed, and why the fallback did too; empty while a tune can sound.
    std::string failure() const override;

    static constexpr int rate = 44100;
    static constexpr double linger = 0.25;  // seconds the device stays open for a following tune

private:
    void run();
    bool open(std::string& failure);
    bool play(unsigned tune, const std::vector<Sound>& sounds, std::unique_lock<std::mutex>& lock,
              std::string& failure);
    void close();
    void fallBack(std::string why, std::unique_lock<std::mutex>& lock);
    bool current(unsigned tune) const { return !quit_ && playing_ && tune == tune_; }

    ToneOpener openFallback_;
    bool useAlsa_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Sound> sounds_;  // the tune to sound
    unsigned tune_ = 0;          // counts the tunes started
    bool playing_ = false;
    bool quit_ = false;
    std::string alsaFailure_;                  // set once ALSA has failed: the fallback plays
    std::unique_ptr<ToneGenerator> fallback_;  // called under mutex_ only
    std::string fallbackFailure_;              // the fallback could not be opened
    const AlsaLibrary* alsa_ = nullptr;        // worker only
    void* pcm_ = nullptr;                      // worker only: the open device
    std::thread worker_;
};

}  // namespace numcross
