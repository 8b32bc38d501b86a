// SPDX-License-Identifier: MIT
#include "sdl/sdl_audio.h"

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace numcross {

namespace {

class SdlSink final : public SampleSink {
public:
    SdlSink() {
        // The game handles its own signals; SDL would otherwise take SIGINT and SIGTERM for itself.
        SDL_SetHintWithPriority(SDL_HINT_NO_SIGNAL_HANDLERS, "1", SDL_HINT_OVERRIDE);
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "numcross");
    }

    bool open(std::string& failure) override {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = SDL_GetError();
        } else {
            SDL_AudioSpec wanted{};
            wanted.freq = TonePlayer::rate;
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
        if (failure.empty()) failure = "no audio device";
        return false;
    }

    // The whole tune is queued at once.
    std::optional<std::size_t> write(const std::int16_t* samples, std::size_t count, std::string&) override {
        SDL_QueueAudio(device_, samples, static_cast<Uint32>(count * sizeof(samples[0])));
        SDL_PauseAudioDevice(device_, 0);
        return count;
    }

    void silence() override {
        SDL_PauseAudioDevice(device_, 1);
        SDL_ClearQueuedAudio(device_);
    }

    void close() override {
        SDL_CloseAudioDevice(device_);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        device_ = 0;
    }

    void leave() override { SDL_TLSCleanup(); }  // SDL's state (its error text) of a thread it did not make

private:
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

SdlTone::SdlTone() : TonePlayer(std::make_unique<SdlSink>()) {}

}  // namespace numcross
