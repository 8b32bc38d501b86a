// SPDX-License-Identifier: MIT
#include "alsa/alsa_tone.h"

#include <dlfcn.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

namespace numcross {

namespace {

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

// ALSA's default device, opened non-blocking and written a chunk at a time, so that a tune that is
// over is dropped within a chunk.
class AlsaSink final : public SampleSink {
public:
    bool open(std::string& failure) override {
        if (alsa_ == nullptr && (alsa_ = loadAlsa(failure)) == nullptr) return false;
        int error = alsa_->open(&pcm_, "default", AlsaLibrary::playback, AlsaLibrary::nonBlocking);
        if (error < 0) {
            pcm_ = nullptr;
            failure = "cannot open ALSA's default device (" + std::string(alsa_->strerror(error)) + ")";
            return false;
        }
        error =
            alsa_->setParams(pcm_, AlsaLibrary::signed16, AlsaLibrary::interleaved, 1, TonePlayer::rate, 1, latency);
        if (error < 0) {
            failure = "ALSA's default device cannot play (" + std::string(alsa_->strerror(error)) + ")";
            close();
            return false;
        }
        progress_.reset();
        return true;
    }

    // A device that takes no frame for a while, from the first write of a tune on, does not play.
    std::optional<std::size_t> write(const std::int16_t* samples, std::size_t count, std::string& failure) override {
        if (!progress_) progress_ = std::chrono::steady_clock::now();
        long result = alsa_->writei(pcm_, samples, std::min(chunk, count));
        if (result == -EAGAIN) result = alsa_->wait(pcm_, 12) < 0 ? -EPIPE : 0;  // full: a moment for room
        if (result < 0 && result != -EAGAIN) result = alsa_->recover(pcm_, static_cast<int>(result), 1);
        auto now = std::chrono::steady_clock::now();
        if (result > 0) progress_ = now;
        if (result < 0) {
            failure =
                "ALSA's default device cannot play (" + std::string(alsa_->strerror(static_cast<int>(result))) + ")";
            return std::nullopt;
        }
        if (now - *progress_ > std::chrono::duration<double>(stalled)) {
            failure = "ALSA's default device takes no sound";
            return std::nullopt;
        }
        return static_cast<std::size_t>(result);
    }

    void silence() override {
        alsa_->drop(pcm_);
        alsa_->prepare(pcm_);
        progress_.reset();
    }

    void close() override {
        if (pcm_ == nullptr) return;
        alsa_->close(pcm_);
        pcm_ = nullptr;
    }

private:
    const AlsaLibrary* alsa_ = nullptr;
    void* pcm_ = nullptr;                                            // the open device
    std::optional<std::chrono::steady_clock::time_point> progress_;  // the last frame taken in this tune
};

}  // namespace

AlsaTone::AlsaTone(ToneOpener fallback, bool useAlsa)
    : TonePlayer(useAlsa ? std::make_unique<AlsaSink>() : nullptr, std::move(fallback)) {}

}  // namespace numcross
