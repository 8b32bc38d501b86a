// SPDX-License-Identifier: MIT
// Opening the window: what a player reads when none opens, the libraries' own words kept off
// standard error meanwhile, and a watch on a display that never answers.
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace numcross {

// The one line a player reads when no window opens for want of a display.
std::string noDisplay();

// SDL's video drivers and the libraries beneath them tell standard error what they tried and
// what failed ("XDG_RUNTIME_DIR is invalid or not set"). While the window opens it goes to
// /dev/null: a window that does not open is said in one line of the game's own. (The program's
// StderrCapture would do, but it tells the program's signal handlers what it holds: state of the
// program's that the module must not link a copy of.)
class Hushed {
public:
    Hushed();
    ~Hushed();
    int standardError() const { return saved_ >= 0 ? saved_ : 2; }  // the real one (2 where none is saved)
    Hushed(const Hushed&) = delete;
    Hushed& operator=(const Hushed&) = delete;

private:
    int saved_ = -1;
};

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
