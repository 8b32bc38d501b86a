// SPDX-License-Identifier: MIT
// What the rest of the program reaches of SDL2: the window front end, the tone generator of its
// audio, and the library's version. No SDL header or type is seen through it.
#pragma once

#include <memory>
#include <string>

#include "devices/front_end.h"
#include "render/font.h"

namespace numcross {

// The window with the tone it is given; closing the window is F9. Throws WindowError (a
// std::runtime_error) when no window opens.
std::unique_ptr<FrontEndDevices> openSdlWindow(Clock& clock, Font font, const ToneOpener& openTone);

// Tunes through SDL2's audio; a device that cannot be had is reported by failure().
std::unique_ptr<ToneGenerator> openSdlTone();

// The SDL2 library the program runs with, as "SDL2 2.26.5".
std::string sdlVersion();

}  // namespace numcross
