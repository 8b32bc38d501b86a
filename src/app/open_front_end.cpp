// SPDX-License-Identifier: MIT
#include "app/open_front_end.h"

#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "alsa/alsa_tone.h"
#include "config.h"
#include "devices/headless.h"
#include "devices/silent_tone.h"
#include "posix/font_file.h"
#include "terminal/terminal_front_end.h"

#if NUMCROSS_SDL  // the one switch of front ends
#include "sdl/sdl_module.h"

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

Font screenFont(const std::string& path) { return path.empty() ? consoleFont() : readFont(path); }

namespace {

// No keys, ever: the console never reads it, and a run without keys never waits for one.
class NoKeyboard final : public Keyboard {
public:
    std::optional<RawKey> read() override { return std::nullopt; }
    void waitUntil(double) override { throw std::logic_error("a run without keys waited for input"); }
    int quietReads() override { return noInputEver; }
};

// --print's front end: a run that only prints, whose console has a screen nobody looks at and no
// keys to wait for; the printer and the clock are the program's, beside it.
class BatchFrontEnd final : public FrontEndDevices {
public:
    Display& display() override { return display_; }
    Keyboard& keyboard() override { return noKeys_; }
    ToneGenerator& tone() override { return tone_; }

private:
    NullDisplay display_;
    NoKeyboard noKeys_;
    SilentTone tone_;
};

}  // namespace

std::unique_ptr<FrontEndDevices> openFrontEnd(FrontEnd kind, Clock& clock, const Options& options) {
    switch (kind) {
        case FrontEnd::terminal:
            return std::make_unique<TerminalFrontEnd>(clock, toneOpener(options.mute), !options.noMouse);
        case FrontEnd::window: return openBuiltWindow(clock, screenFont(options.font), toneOpener(options.mute));
        case FrontEnd::batch: return std::make_unique<BatchFrontEnd>();
        case FrontEnd::chosen:
        case FrontEnd::headless: break;
    }
    throw std::logic_error("no front end of that kind is opened");
}

}  // namespace numcross
