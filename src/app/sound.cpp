/*
 * Picks one tone generator when constructed and keeps it for the object's life; failure() later
 * asks which kind it holds.
 */
#include "app/sound.h"

#include "config.h"
#include "devices/silent_tone.h"
#if NUMCROSS_SDL
#include "sdl/sdl_audio.h"
#endif

namespace numcross {

SoundOutput::SoundOutput(bool mute) {
#if NUMCROSS_SDL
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
#if NUMCROSS_SDL
    // A muted game holds a SilentTone, so this cast gives null and the result is empty.
    if (auto* sdl = dynamic_cast<const SdlTone*>(tone_.get())) return sdl->failure();
#endif
    return {};
}

std::string SoundOutput::builtIn() {
#if NUMCROSS_SDL
    return sdlVersion();
#else
    return "none";
#endif
}

}  // namespace numcross
