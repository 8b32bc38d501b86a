// SPDX-License-Identifier: MIT
// A front end's own devices, opened together and owned by one object: the display, the keyboard
// and the tone. The clock and the printer are the program's, beside it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "devices/devices.h"

namespace numcross {

// Each front end holds its devices as members in the order they must be opened, so that they
// are closed in the reverse order by construction. Opening one throws std::runtime_error, with
// one line that says why, when the front end cannot run the game.
class FrontEndDevices {
public:
    virtual ~FrontEndDevices() = default;
    virtual Display& display() = 0;
    virtual Keyboard& keyboard() = 0;
    virtual ToneGenerator& tone() = 0;
    // Where the front end has a place beside its screen for a line (a window's title): the puzzle
    // and how far it is, and after it `notice` for a few seconds. Elsewhere nothing is shown.
    virtual void showStatus(const std::string& /*status*/, const std::string& /*notice*/) {}
};

// Opens the tone generator that a front end plays its tunes on, when the front end is opened.
using ToneOpener = std::function<std::unique_ptr<ToneGenerator>()>;

}  // namespace numcross
