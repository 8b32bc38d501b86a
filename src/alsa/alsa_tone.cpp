// SPDX-License-Identifier: MIT
#include "alsa/alsa_tone.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <optional>
#include <utility>

#include "loaded/loaded_library.h"

// libasound.so.2 is loaded by name at the first tune; its header, where it is installed, checks
// the declarations below (see loaded/loaded_library.h).
#if __has_include(<alsa/asoundlib.h>) && !defined(NUMCROSS_WITHOUT_HEADERS)
#include <alsa/asoundlib.h>
#define NUMCROSS_ALSA_HEADER 1
#else
// The few types of ALSA's stable interface that the declarations need, in its own names.
typedef struct _snd_pcm snd_pcm_t;
typedef enum _snd_pcm_stream { SND_PCM_STREAM_PLAYBACK = 0 } snd_pcm_stream_t;
typedef enum _snd_pcm_access { SND_PCM_ACCESS_RW_INTERLEAVED = 3 } snd_pcm_access_t;
typedef enum _snd_pcm_format { SND_PCM_FORMAT_S16_LE = 2, SND_PCM_FORMAT_S16_BE = 3 } snd_pcm_format_t;
typedef unsigned long snd_pcm_uframes_t;
typedef long snd_pcm_sframes_t;
#define SND_PCM_NONBLOCK 0x00000001
#endif

extern "C" {
int snd_pcm_open(snd_pcm_t** pcm, const char* name, snd_pcm_stream_t stream, int mode);
int snd_pcm_set_params(snd_pcm_t* pcm, snd_pcm_format_t format, snd_pcm_access_t access, unsigned int channels,
                       unsigned int rate, int soft_resample, unsigned int latency);
snd_pcm_sframes_t snd_pcm_writei(snd_pcm_t* pcm, const void* buffer, snd_pcm_uframes_t size);
int snd_pcm_wait(snd_pcm_t* pcm, int timeout);
int snd_pcm_recover(snd_pcm_t* pcm, int err, int silent);
int snd_pcm_drop(snd_pcm_t* pcm);
int snd_pcm_prepare(snd_pcm_t* pcm);
int snd_pcm_close(snd_pcm_t* pcm);
const char* snd_strerror(int errnum);
}

#ifdef NUMCROSS_ALSA_HEADER
static_assert(SND_PCM_STREAM_PLAYBACK == 0 && SND_PCM_ACCESS_RW_INTERLEAVED == 3 && SND_PCM_NONBLOCK == 1);
static_assert(SND_PCM_FORMAT_S16_LE == 2 && SND_PCM_FORMAT_S16_BE == 3);
#endif

namespace numcross {

namespace {

// The functions of libasound the tone uses.
struct AlsaLibrary {
    decltype(&::snd_pcm_open) snd_pcm_open;
    decltype(&::snd_pcm_set_params) snd_pcm_set_params;
    decltype(&::snd_pcm_writei) snd_pcm_writei;
    decltype(&::snd_pcm_wait) snd_pcm_wait;
    decltype(&::snd_pcm_recover) snd_pcm_recover;
    decltype(&::snd_pcm_drop) snd_pcm_drop;
    decltype(&::snd_pcm_prepare) snd_pcm_prepare;
    decltype(&::snd_pcm_close) snd_pcm_close;
    decltype(&::snd_strerror) snd_strerror;

    static constexpr snd_pcm_format_t signed16 =
        std::endian::native == std::endian::little ? SND_PCM_FORMAT_S16_LE : SND_PCM_FORMAT_S16_BE;
};

// libasound, loaded once for the run and kept; null when it cannot be had, with why.
const AlsaLibrary* loadAlsa(std::string& failure) {
    static std::string why;
    static const AlsaLibrary* const loaded = []() -> const AlsaLibrary* {
        static LoadedLibrary library({"libasound.so.2"});
        static AlsaLibrary alsa;
        if (library.loaded() && NUMCROSS_FIND(library, alsa, snd_pcm_open) &&
            NUMCROSS_FIND(library, alsa, snd_pcm_set_params) && NUMCROSS_FIND(library, alsa, snd_pcm_writei) &&
            NUMCROSS_FIND(library, alsa, snd_pcm_wait) && NUMCROSS_FIND(library, alsa, snd_pcm_recover) &&
            NUMCROSS_FIND(library, alsa, snd_pcm_drop) && NUMCROSS_FIND(library, alsa, snd_pcm_prepare) &&
            NUMCROSS_FIND(library, alsa, snd_pcm_close) && NUMCROSS_FIND(library, alsa, snd_strerror))
            return &alsa;
        why = "cannot load ALSA (" + library.failure() + ")";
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
        int error = alsa_->snd_pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
        if (error < 0) {
            pcm_ = nullptr;
            failure = "cannot open ALSA's default device (" + std::string(alsa_->snd_strerror(error)) + ")";
            return false;
        }
        error =
            alsa_->snd_pcm_set_params(pcm_, AlsaLibrary::signed16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, TonePlayer::rate, 1, latency);
        if (error < 0) {
            failure = "ALSA's default device cannot play (" + std::string(alsa_->snd_strerror(error)) + ")";
            close();
            return false;
        }
        progress_.reset();
        return true;
    }

    // A device that takes no frame for a while, from the first write of a tune on, does not play.
    std::optional<std::size_t> write(const std::int16_t* samples, std::size_t count, std::string& failure) override {
        if (!progress_) progress_ = std::chrono::steady_clock::now();
        long result = alsa_->snd_pcm_writei(pcm_, samples, std::min(chunk, count));
        if (result == -EAGAIN) result = alsa_->snd_pcm_wait(pcm_, 12) < 0 ? -EPIPE : 0;  // full: a moment for room
        if (result < 0 && result != -EAGAIN) result = alsa_->snd_pcm_recover(pcm_, static_cast<int>(result), 1);
        auto now = std::chrono::steady_clock::now();
        if (result > 0) progress_ = now;
        if (result < 0) {
            failure =
                "ALSA's default device cannot play (" + std::string(alsa_->snd_strerror(static_cast<int>(result))) + ")";
            return std::nullopt;
        }
        if (now - *progress_ > std::chrono::duration<double>(stalled)) {
            failure = "ALSA's default device takes no sound";
            return std::nullopt;
        }
        return static_cast<std::size_t>(result);
    }

    void silence() override {
        alsa_->snd_pcm_drop(pcm_);
        alsa_->snd_pcm_prepare(pcm_);
        progress_.reset();
    }

    void close() override {
        if (pcm_ == nullptr) return;
        alsa_->snd_pcm_close(pcm_);
        pcm_ = nullptr;
    }

private:
    const AlsaLibrary* alsa_ = nullptr;
    snd_pcm_t* pcm_ = nullptr;                                           // the open device
    std::optional<std::chrono::steady_clock::time_point> progress_;  // the last frame taken in this tune
};

}  // namespace

AlsaTone::AlsaTone(ToneOpener fallback, bool useAlsa)
    : TonePlayer(useAlsa ? std::make_unique<AlsaSink>() : nullptr, std::move(fallback)) {}

}  // namespace numcross
