// SPDX-License-Identifier: MIT
#include "sdl/front_end.h"

#include <utility>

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

}  // namespace

std::unique_ptr<FrontEndDevices> openSdlWindow(Clock& clock, Font font, const ToneOpener& openTone) {
    return std::make_unique<WindowFrontEnd>(clock, std::move(font), openTone);
}

std::unique_ptr<ToneGenerator> openSdlTone() { return std::make_unique<SdlTone>(); }

}  // namespace numcross
