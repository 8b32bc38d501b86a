// SPDX-License-Identifier: MIT
// A tone generator opened at the first tune that sounds, not with its front end: most of a game's
// start plays none, and its first screen need not wait for the sound's code to be loaded.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "devices/front_end_devices.h"

namespace numcross {

class LazyTone final : public ToneGenerator {
public:
    explicit LazyTone(ToneOpener open) : open_(std::move(open)) {}

    void start(const std::vector<Sound>& sounds) override {
        if (!tone_) tone_ = open_();
        tone_->start(sounds);
    }
    void stop() override {
        if (tone_) tone_->stop();
    }
    std::string failure() const override { return tone_ ? tone_->failure() : std::string(); }

private:
    ToneOpener open_;
    std::unique_ptr<ToneGenerator> tone_;
};

}  // namespace numcross
