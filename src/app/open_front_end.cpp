// SPDX-License-Identifier: MIT
#include "app/open_front_end.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "alsa/alsa_tone.h"
#include "config.h"
#include "devices/silent_tone.h"
#include "posix/font_file.h"
#include "terminal/front_end.h"

#if NUMCROSS_SDL  // the one switch of front ends
#include "sdl/front_end.h"

namespace numcross {
const bool windowBuilt = true;
// SDL2's audio, from the module loaded now if it is not yet; throws SdlUnavailable.
static std::unique_ptr<ToneGenerator> openSdlSound() { return loadSdl().openTone(); }
// SDL's own settings for its audio say where the tunes are meant to go.
static bool sdlAudioAsked() {
    const char* driver = std::getenv("SDL_AUDIODRIVER");
    return driver != nullptr && *driver != '\0';
}
static std::unique_ptr<FrontEndDevices> openBuiltWindow(Clock& clock, Font font, const ToneOpener& openTone) {
    const SdlFrontEnd* sdl = nullptr;
    try {
        sdl = &loadSdl();
    } catch (const SdlUnavailable& missing) {
        throw std::runtime_error(std::string("cannot open a window: ") + missing.what());
    }
    return sdl->openWindow(clock, std::move(font), openTone);
}
}  // namespace numcross
#else
namespace numcross {
const bool windowBuilt = false;
static std::unique_ptr<ToneGenerator> openSdlSound() {
    throw std::runtime_error("this numcross was built without SDL2");
}
static bool sdlAudioAsked() { return false; }
static std::unique_ptr<FrontEndDevices> openBuiltWindow(Clock&, Font, const ToneOpener&) {
    throw std::runtime_error("this numcross was built without the window");  // never chosen
}
}  // namespace numcross
#endif

namespace numcross {

std::string soundBuiltIn() { return NUMCROSS_SOUND; }

namespace {

// ALSA's default device first, SDL2's audio where ALSA cannot play; neither is loaded before the
// first tune.
ToneOpener toneOpener(bool mute) {
    return [mute]() -> std::unique_ptr<ToneGenerator> {
        if (mute) return std::make_unique<SilentTone>();
        return std::make_unique<AlsaTone>(openSdlSound, !sdlAudioAsked());
    };
}

}  // namespace

std::unique_ptr<FrontEndDevices> openTerminal(Clock& clock, bool mute, bool mouse) {
    return std::make_unique<TerminalFrontEnd>(clock, toneOpener(mute), mouse);
}

Font screenFont(const std::string& path) { return path.empty() ? consoleFont() : readFont(path); }

std::unique_ptr<FrontEndDevices> openWindow(Clock& clock, const std::string& fontPath, bool mute) {
    return openBuiltWindow(clock, screenFont(fontPath), toneOpener(mute));
}

}  // namespace numcross
