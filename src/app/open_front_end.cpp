// SPDX-License-Identifier: MIT
#include "app/open_front_end.h"

#include <stdexcept>
#include <utility>

#include "config.h"
#include "devices/silent_tone.h"
#include "terminal/front_end.h"

#if NUMCROSS_SDL  // the one switch of front ends
#include "sdl/front_end.h"

namespace numcross {
const bool windowBuilt = true;
std::string soundBuiltIn() { return sdlVersion(); }
static std::unique_ptr<ToneGenerator> openSound() { return openSdlTone(); }
static std::unique_ptr<FrontEndDevices> openBuiltWindow(Clock& clock, Font font, const ToneOpener& openTone) {
    return openSdlWindow(clock, std::move(font), openTone);
}
}  // namespace numcross
#else
namespace numcross {
const bool windowBuilt = false;
std::string soundBuiltIn() { return "none"; }
static std::unique_ptr<ToneGenerator> openSound() { return std::make_unique<SilentTone>(); }
static std::unique_ptr<FrontEndDevices> openBuiltWindow(Clock&, Font, const ToneOpener&) {
    throw std::runtime_error("this numcross was built without the window");  // never chosen
}
}  // namespace numcross
#endif

namespace numcross {

namespace {

ToneOpener toneOpener(bool mute) {
    return [mute]() -> std::unique_ptr<ToneGenerator> {
        if (mute) return std::make_unique<SilentTone>();
        return openSound();
    };
}

}  // namespace

std::unique_ptr<FrontEndDevices> openTerminal(Clock& clock, bool mute, bool mouse) {
    return std::make_unique<TerminalFrontEnd>(clock, toneOpener(mute), mouse);
}

Font screenFont(const std::string& path) { return path.empty() ? Font::console() : Font::fromFile(path); }

std::unique_ptr<FrontEndDevices> openWindow(Clock& clock, const std::string& fontPath, bool mute) {
    return openBuiltWindow(clock, screenFont(fontPath), toneOpener(mute));
}

}  // namespace numcross
