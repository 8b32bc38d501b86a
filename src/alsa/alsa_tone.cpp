// SPDX-License-Identifier: MIT
#include "alsa/alsa_tone.h"

#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <exception>
#include <utility>

#include "devices/square_wave.h"

namespace numcross {

// The few functions of libasound.so.2 the tone uses, with the values of its stable interface that
// they are called with; no ALSA header is needed to build.
struct AlsaLibrary {
    int (*open)(void** pcm, const char* name, int stream, int mode);
    int (*setParams)(void* pcm, int format, int access, unsigned channels, unsigned rate, int softResample,
                     unsigned latency);
    long (*writei)(void* pcm, const void* frames, unsigned long count);
    int (*wait)(void* pcm, int milliseconds);
    int (*recover)(void* pcm, int error, int silent);
    int (*drop)(void* pcm);
    int (*prepare)(void* pcm);
    int (*close)(void* pcm);
    const char* (*strerror)(int error);

    static constexpr int playback = 0;     // SND_PCM_STREAM_PLAYBACK
    static constexpr int nonBlocking = 1;  // SND_PCM_NONBLOCK
    static constexpr int interleaved = 3;  // SND_PCM_ACCESS_RW_INTERLEAVED
    static constexpr int signed16 = std::endian::native == std::endian::little ? 2 : 3;  // S16_LE, S16_BE
};

namespace {

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// libasound, loaded once for the run and kept; null when it cannot be had, with why.
const AlsaLibrary* loadAlsa(std::string& failure) {
    static std::string why;
    static const AlsaLibrary* const loaded = []() -> const AlsaLibrary* {
        void* library = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = dlerror();
            why = "cannot load ALSA (" + std::string(error ? error : "libasound.so.2") + ")";
            return nullptr;
        }
        static AlsaLibrary alsa;
        if (find(library, "snd_pcm_open", alsa.open) && find(library, "snd_pcm_set_params", alsa.setParams) &&
            find(library, "snd_pcm_writei", alsa.writei) && find(library, "snd_pcm_wait", alsa.wait) &&
            find(library, "snd_pcm_recover", alsa.recover) && find(library, "snd_pcm_drop", alsa.drop) &&
            find(library, "snd_pcm_prepare", alsa.prepare) && find(library, "snd_pcm_close", alsa.close) &&
            find(library, "snd_strerror", alsa.strerror))
            return &alsa;
        why = "cannot load ALSA (libasound.so.2 lacks a function)";
        return nullptr;
    }();
    failure = why;
    return loaded;
}

constexpr unsigned long chunk = 512;  // frames a write: 12 ms, the longest a stop waits for the device
constexpr unsigned latency = 50000;   // microseconds of sound ahead in the device
constexpr double stalled = 1.0;       // seconds without a frame taken: the device does not play

}  // namespace

AlsaTone::AlsaTone(ToneOpener fallback, bool useAlsa) : openFallback_(std::move(fallback)), useAlsa_(useAlsa) {}

AlsaTone::~AlsaTone() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    changed_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void AlsaTone::start(const std::vector<Sound>& sounds) {
    if (std::none_of(sounds.begin(), sounds.end(), [](const Sound& s) { return s.frequency > 0; })) return;
    {
        std::lock_guard lock(mutex_);
        if (fallback_) return fallback_->start(sounds);
        if (!fallbackFailure_.empty()) return;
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

void AlsaTone::stop() {
    {
        std::lock_guard lock(mutex_);
        if (fallback_) fallback_->stop();
        playing_ = false;
    }
    changed_.notify_all();
}

std::string AlsaTone::failure() const {
    std::lock_guard lock(mutex_);
    std::string fallback = fallbackFailure_.empty() && fallback_ ? fallback_->failure() : fallbackFailure_;
    if (fallback.empty()) return {};
    return alsaFailure_.empty() ? fallback : alsaFailure_ + "; " + fallback;
}

void AlsaTone::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return quit_ || playing_; });
        if (quit_) break;
        if (!useAlsa_) {
            fallBack({}, lock);
            continue;
        }
        unsigned tune = tune_;
        std::vector<Sound> sounds = sounds_;
        std::string failure;
        lock.unlock();
        bool ready = pcm_ != nullptr || open(failure);
        lock.lock();
        if (ready && !play(tune, sounds, lock, failure)) {
            lock.unlock();
            close();
            lock.lock();
            ready = false;
        }
        if (!ready) {
            fallBack(failure, lock);
            continue;
        }
        if (quit_) break;
        if (playing_) continue;  // the next tune is there already
        auto lingering = std::chrono::duration<double>(linger);
        if (changed_.wait_for(lock, lingering, [this] { return quit_ || playing_; }) && !quit_) continue;
        lock.unlock();
        close();
        lock.lock();
    }
    lock.unlock();
    close();
}

bool AlsaTone::open(std::string& failure) {
    if (alsa_ == nullptr && (alsa_ = loadAlsa(failure)) == nullptr) return false;
    int error = alsa_->open(&pcm_, "default", AlsaLibrary::playback, AlsaLibrary::nonBlocking);
    if (error < 0) {
        pcm_ = nullptr;
        failure = "cannot open ALSA's default device (" + std::string(alsa_->strerror(error)) + ")";
        return false;
    }
    error = alsa_->setParams(pcm_, AlsaLibrary::signed16, AlsaLibrary::interleaved, 1, rate, 1, latency);
    if (error < 0) {
        failure = "ALSA's default device cannot play (" + std::string(alsa_->strerror(error)) + ")";
        close();
        return false;
    }
    return true;
}

// Writes the tune while it is the one asked for, waits for its end, and silences the device; false
// with why when the device fails or takes nothing for a while.
bool AlsaTone::play(unsigned tune, const std::vector<Sound>& sounds, std::unique_lock<std::mutex>& lock,
                    std::string& failure) {
    lock.unlock();
    std::vector<std::int16_t> samples = squareWave(sounds, {.rate = rate});
    std::size_t done = 0;
    auto progress = std::chrono::steady_clock::now();
    lock.lock();
    while (done < samples.size() && current(tune)) {
        lock.unlock();
        long result = alsa_->writei(pcm_, samples.data() + done, std::min(chunk, samples.size() - done));
        if (result == -EAGAIN) result = alsa_->wait(pcm_, 12) < 0 ? -EPIPE : 0;  // full: a moment for room
        if (result < 0 && result != -EAGAIN) result = alsa_->recover(pcm_, static_cast<int>(result), 1);
        auto now = std::chrono::steady_clock::now();
        if (result > 0) progress = now;
        lock.lock();
        if (result < 0) {
            failure =
                "ALSA's default device cannot play (" + std::string(alsa_->strerror(static_cast<int>(result))) + ")";
            return false;
        }
        if (now - progress > std::chrono::duration<double>(stalled)) {
            failure = "ALSA's default device takes no sound";
            return false;
        }
        done += static_cast<std::size_t>(result);
    }
    changed_.wait(lock, [&] { return !current(tune); });  // the device sounds what it holds
    lock.unlock();
    alsa_->drop(pcm_);  // silence at once
    alsa_->prepare(pcm_);
    lock.lock();
    return true;
}

void AlsaTone::close() {
    if (pcm_ == nullptr) return;
    alsa_->close(pcm_);
    pcm_ = nullptr;
}

// From here on the fallback plays, starting with the tune under way; opened without the lock, as
// it may load a library. A fallback that cannot be opened leaves the tunes silent.
void AlsaTone::fallBack(std::string why, std::unique_lock<std::mutex>& lock) {
    alsaFailure_ = std::move(why);
    lock.unlock();
    std::unique_ptr<ToneGenerator> tone;
    std::string failed;
    try {
        tone = openFallback_();
    } catch (const std::exception& error) {
        failed = error.what();
    }
    lock.lock();
    fallback_ = std::move(tone);
    fallbackFailure_ = fallback_ || !failed.empty() ? failed : "no sound device";
    if (fallback_ && playing_) fallback_->start(sounds_);
    playing_ = false;
}

}  // namespace numcross
