// SPDX-License-Identifier: MIT
#include "app/screenshot.h"

#include <cstdio>
#include <stdexcept>

#include "app/open_front_end.h"
#include "devices/headless.h"
#include "posix/clock.h"
#include "posix/file_replace.h"
#include "render/png.h"
#include "render/renderer.h"
#include "shell/program.h"

namespace numcross {

int writeScreenshot(const Options& options) {
    Picture picture;
    try {
        Font font = screenFont(options.font);
        TimeOfDay time = options.seedTime().value_or(SystemClock().timeOfDay());
        // With no keys scripted, the headless keyboard ends the run at the first wait for a key;
        // the waits with a deadline before it (the starter's pauses) pass on the virtual clock.
        HeadlessDevices devices(time);
        playOn(devices.devices(), [&](const Game& game) {
            picture = letterboxed(renderScreen(game.console.screen(), font, 0), defaultWindowWidth, defaultWindowHeight);
        });
    } catch (const FontError& error) {
        std::fprintf(stderr, "numcross: %s\n", error.what());
        return 2;
    }
    try {
        replaceFileContents(options.screenshot, encodePng(picture));
    } catch (const std::runtime_error& error) {  // a PngError or a FileWriteError: nothing was removed
        std::fprintf(stderr, "numcross: cannot write the screenshot %s: %s\n", options.screenshot.c_str(),
                     error.what());
        return 1;
    }
    return 0;
}

}  // namespace numcross
