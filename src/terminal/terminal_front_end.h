// SPDX-License-Identifier: MIT
// The terminal front end: the terminal as display and keyboard, with the tone it is given and
// the capture of what libraries print on standard error while the game has the screen.
#pragma once

#include <optional>

#include "devices/front_end_devices.h"
#include "devices/lazy_tone.h"
#include "posix/stderr_capture.h"
#include "terminal/terminal.h"

namespace numcross {

class TerminalFrontEnd final : public FrontEndDevices {
public:
    // Deadlines are on the clock's time. Throws std::runtime_error when the terminal cannot run the game.
    TerminalFrontEnd(Clock& clock, const ToneOpener& openTone, bool mouse = true)
        : tone_(openTone), terminal_(clock, mouse) {
        terminal_.afterFirstFrame([this] { quiet_.emplace(); });
    }

    Display& display() override { return terminal_; }
    Keyboard& keyboard() override { return terminal_; }
    ToneGenerator& tone() override { return tone_; }

private:
    // What libraries print (ALSA without a sound card) would tear the screen: collected from the
    // first frame on (the sound opens at the first tune, after it) until after the terminal is
    // restored, and then written out. Before that frame the terminal shows the shell's screen.
    std::optional<StderrCapture> quiet_;
    LazyTone tone_;
    Terminal terminal_;
};

}  // namespace numcross
