// Which tone generator the game plays with: SDL2's audio when it is built in and sound is wanted,
// otherwise silence on the same clock.
#pragma once

#include <memory>
#include <string>

#include "devices/devices.h"

namespace numcross {

class SoundOutput {
public:
    explicit SoundOutput(bool mute);
    ~SoundOutput();
    ToneGenerator& tone() { return *tone_; }
    std::string failure() const;  // why a wanted sound was not heard; empty otherwise

    static std::string builtIn();  // "SDL2 2.26.5", or "none"

private:
    std::unique_ptr<ToneGenerator> tone_;
};

}  // namespace numcross
