// SPDX-License-Identifier: MIT
// What the rest of the program reaches of SDL2: the window front end and the tone of its audio.
// They live in a module of their own (numcross-sdl.so, linked against SDL2), which the program
// loads the first time it opens the window or sounds a tune through SDL, so that a game that needs
// neither never maps SDL2 and the thirty libraries it brings. No SDL header or type is seen here.
#pragma once

#include <memory>
#include <stdexcept>

#include "devices/front_end_devices.h"
#include "render/font.h"

namespace numcross {

// What the module offers; its functions are the module's own code.
class SdlFrontEnd {
public:
    // The window with the tone it is given; closing the window is F9. Throws WindowError (a
    // std::runtime_error) when no window opens.
    virtual std::unique_ptr<FrontEndDevices> openWindow(Clock& clock, Font font, const ToneOpener& openTone) const = 0;

    // Tunes through SDL2's audio; a device that cannot be had is reported by failure().
    virtual std::unique_ptr<ToneGenerator> openTone() const = 0;

protected:
    ~SdlFrontEnd() = default;
};

// Why the module could not be loaded (SDL2 missing or broken), as one line.
struct SdlUnavailable : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The module, loaded at the first call and kept for the rest of the run; from any thread. Throws
// SdlUnavailable every time when it cannot be loaded. Looked for beside the program (a build
// folder), then where it is installed, or only where NUMCROSS_SDL_MODULE says.
const SdlFrontEnd& loadSdl();

}  // namespace numcross

namespace numcross {

// What the module takes of the program, handed to it at load: the program's one wake-up pipe and
// pending end, which the window waits on. The module has its own copy of the game's code that it
// uses, and shares nothing else with the program: it exports its entry alone.
struct SdlHost {
    int (*wakeupFd)();
    void (*wakeupDrain)();
    int (*endRequested)();
};

}  // namespace numcross

// The module's one entry, which loadSdl looks up by name: the module's front end, or null when
// the module was built for another version of the program.
extern "C" const numcross::SdlFrontEnd* numcross_sdl_front_end(const char* programVersion,
                                                               const numcross::SdlHost* host);
