#include "app/sound.h"

#include "devices/silent_tone.h"
#if NUMCROSS_HAVE_SDL2
#include "platform/sdl_audio.h"
#endif

namespace numcross {

SoundOutput::SoundOutput(bool mute) {
#if NUMCROSS_HAVE_SDL2
    if (!mute) {
        tone_ = std::make_unique<SdlTone>();
        return;
    }
#endif
    (void)mute;
    tone_ = std::make_unique<SilentTone>();
}

SoundOutput::~SoundOutput() = default;

std::string SoundOutput::failure() const {
#if NUMCROSS_HAVE_SDL2
    if (auto* sdl = dynamic_cast<const SdlTone*>(tone_.get())) return sdl->failure();
#endif
    return {};
}

std::string SoundOutput::builtIn() {
#if NUMCROSS_HAVE_SDL2
    return sdlVersion();
#else
    return "none";
#endif
}

}  // namespace numcross
