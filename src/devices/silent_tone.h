// SPDX-License-Identifier: MIT
// A tone generator that sounds nothing: the console still keeps each tune's time on the clock.
#pragma once

#include "devices/devices.h"

namespace numcross {

class SilentTone : public ToneGenerator {
public:
    void start(const std::vector<Sound>&) override {}
    void stop() override {}
};

}  // namespace numcross
