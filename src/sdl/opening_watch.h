// SPDX-License-Identifier: MIT
// Opening the window: what a player reads when none opens, and a watch on a display that never
// answers.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace numcross {

// The one line a player reads when no window opens for want of a display.
std::string noDisplay();

// A display that takes the connection and never answers would hold SDL, and the game with it,
// for ever. A window not open while the watch lives is no window: after a few seconds the watch
// writes noDisplay() to standardError and ends the game, which has nothing yet to restore (the
// window is the first device it opens).
class OpeningWatch {
public:
    explicit OpeningWatch(int standardError);
    ~OpeningWatch();  // the window is open, or its failure known
    OpeningWatch(const OpeningWatch&) = delete;
    OpeningWatch& operator=(const OpeningWatch&) = delete;

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool done_ = false;
    std::thread watch_;
};

}  // namespace numcross
