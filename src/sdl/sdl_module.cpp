// SPDX-License-Identifier: MIT
// The module's side of src/sdl/sdl_module.h: its entry and the front end it hands out. Built into
// numcross-sdl.so only, with its own copy of the game's code, of which it exports nothing; the
// wake-up pipe and the pending end are the program's, asked through what the entry is handed.
#include "sdl/sdl_module.h"

#include <cstring>
#include <string>
#include <utility>

#include "base/end_request.h"
#include "config.h"
#include "posix/wakeup.h"
#include "sdl/sdl_audio.h"
#include "sdl/window.h"

namespace numcross {

namespace {

const SdlHost* host = nullptr;  // set by the entry, before anything of the module runs

}  // namespace

// The module's definitions of what the window asks of the pipe and the end: the program's own
// functions, so that the module links no copy of them (a copy would be linked twice, and fail).
namespace wakeup {
int fd() { return host->wakeupFd(); }
void drain() { host->wakeupDrain(); }
}  // namespace wakeup
int endRequested() { return host->endRequested(); }

namespace {

class WindowFrontEnd final : public FrontEndDevices {
public:
    WindowFrontEnd(Clock& clock, Font font, const ToneOpener& openTone)
        : window_(clock, std::move(font), functionKey(9)), tone_(openTone()) {}

    Display& display() override { return window_; }
    Keyboard& keyboard() override { return window_; }
    ToneGenerator& tone() override { return *tone_; }
    void showStatus(const std::string& status, const std::string& notice) override {
        window_.setTitle(status, notice);
    }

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

extern "C" const numcross::SdlFrontEnd* numcross_sdl_front_end(const char* programVersion,
                                                               const numcross::SdlHost* host) {
    static const numcross::Module module;
    if (std::strcmp(programVersion, NUMCROSS_VERSION) != 0) return nullptr;
    numcross::host = host;
    return &module;
}
