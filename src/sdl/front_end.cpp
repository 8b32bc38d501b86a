// SPDX-License-Identifier: MIT
// The module's side of src/sdl/front_end.h: its entry and the front end it hands out. Built into
// numcross-sdl.so only; the symbols of the program's own code it uses are the program's (the
// program exports them), so the wake-up pipe and the pending end are the program's one copy.
#include "sdl/front_end.h"

#include <cstring>
#include <utility>

#include "config.h"
#include "sdl/sdl_audio.h"
#include "sdl/window.h"

namespace numcross {

namespace {

class WindowFrontEnd final : public FrontEndDevices {
public:
    WindowFrontEnd(Clock& clock, Font font, const ToneOpener& openTone)
        : window_(clock, std::move(font), functionKey(9)), tone_(openTone()) {}

    Display& display() override { return window_; }
    Keyboard& keyboard() override { return window_; }
    ToneGenerator& tone() override { return *tone_; }

private:
    Window window_;
    std::unique_ptr<ToneGenerator> tone_;  // made after the window, so it leaves SDL first
};

class Module final : public SdlFrontEnd {
public:
    std::unique_ptr<FrontEndDevices> openWindow(Clock& clock, Font font, const ToneOpener& openTone) const override {
        return std::make_unique<WindowFrontEnd>(clock, std::move(font), openTone);
    }
    std::unique_ptr<ToneGenerator> openTone() const override { return std::make_unique<SdlTone>(); }
};

}  // namespace

}  // namespace numcross

extern "C" const numcross::SdlFrontEnd* numcross_sdl_front_end(const char* programVersion) {
    static const numcross::Module module;
    return std::strcmp(programVersion, NUMCROSS_VERSION) == 0 ? &module : nullptr;
}
