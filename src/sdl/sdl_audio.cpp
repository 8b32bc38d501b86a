// SPDX-License-Identifier: MIT
#include "sdl/sdl_audio.h"

#include <SDL.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <csignal>

#include "devices/square_wave.h"

namespace numcross {

SdlTone::SdlTone() {
    // The game handles its own signals; SDL would otherwise take SIGINT and SIGTERM for itself.
    SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "numcross");
}

SdlTone::~SdlTone() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void SdlTone::start(const std::vector<Sound>& sounds) {
    if (std::none_of(sounds.begin(), sounds.end(), [](const Sound& s) { return s.frequency > 0; })) return;
    {
        std::lock_guard lock(mutex_);
        if (!failure_.empty()) return;
        sounds_ = sounds;
        ++tune_;
        playing_ = true;
    }
    if (!worker_.joinable()) {
        sigset_t all, before;
        sigfillset(&all);
        pthread_sigmask(SIG_SETMASK, &all, &before);
        worker_ = std::thread([this] { run(); });
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
    }
    changed_.notify_all();
}

void SdlTone::stop() {
    {
        std::lock_guard lock(mutex_);
        playing_ = false;
    }
    changed_.notify_all();
}

std::string SdlTone::failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void SdlTone::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || playing_; });
        if (quit_) break;
        unsigned tune = tune_;
        std::vector<Sound> sounds = sounds_;
        lock.unlock();
        std::vector<std::int16_t> samples = squareWave(sounds, {.rate = rate});
        bool ready = device_ != 0 || open();
        lock.lock();
        if (!ready) {
            playing_ = false;
            continue;  // failure_ is set: no tune starts again
        }
        if (playing_ && tune == tune_) {
            SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size() * sizeof(samples[0])));
            SDL_PauseAudioDevice(device_, 0);
            changed_.wait(lock, [&] { return quit_ || !playing_ || tune != tune_; });
        }
        SDL_PauseAudioDevice(device_, 1);  // silence at once
        SDL_ClearQueuedAudio(device_);
        if (quit_) break;
        if (playing_) continue;  // the next tune is there already
        auto lingering = std::chrono::duration<double>(linger);
        if (changed_.wait_for(lock, lingering, [this] { return quit_ || playing_; }) && !quit_) continue;
        lock.unlock();  // closing waits for SDL's thread: start() and stop() must not
        close();
        lock.lock();
    }
    lock.unlock();
    close();
    SDL_TLSCleanup();  // SDL's per-thread state (its error text) of a thread it did not create
}

bool SdlTone::open() {
    std::string failure;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failure = SDL_GetError();
    } else {
        SDL_AudioSpec wanted{};
        wanted.freq = rate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = 512;  // 12 ms: a short wait when the device is closed
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);  // SDL converts for the device
        if (device_ == 0) {
            failure = SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    }
    if (device_ != 0) return true;
    std::lock_guard lock(mutex_);
    failure_ = failure.empty() ? "no audio device" : failure;
    return false;
}

void SdlTone::close() {
    if (device_ == 0) return;
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    device_ = 0;
}

}  // namespace numcross
