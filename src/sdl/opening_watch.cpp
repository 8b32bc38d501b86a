// SPDX-License-Identifier: MIT
#include "sdl/opening_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace numcross {

namespace {

constexpr auto openingTime = std::chrono::seconds(6);

std::string environment(const char* variable) {
    const char* value = std::getenv(variable);
    return value ? value : "";
}

}  // namespace

std::string noDisplay() {
    std::string where = environment("DISPLAY");
    // An empty variable counts as unset; with both set, the message names DISPLAY's value alone.
    if (where.empty()) where = environment("WAYLAND_DISPLAY");
    if (where.empty()) return "cannot open a window: no display is named (DISPLAY, WAYLAND_DISPLAY); try --terminal";
    return "cannot open a window: no display answers at \"" + where + "\"; try --terminal";
}

Hushed::Hushed() {
    int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (quiet < 0) return;
    // Text already buffered must reach the real standard error before descriptor 2 is switched.
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // If the switch fails, saved_ returns to -1, so standardError() gives 2 and the destructor
    // restores nothing.
    if (saved_ >= 0 && dup2(quiet, STDERR_FILENO) < 0) {
        close(saved_);
        saved_ = -1;
    }
    close(quiet);
}

Hushed::~Hushed() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}

OpeningWatch::OpeningWatch(int standardError) {
    // The message is composed before the thread starts, so the thread itself never reads the
    // environment.
    watch_ = std::thread([this, standardError, line = "numcross: " + noDisplay() + "\n"] {
        std::unique_lock<std::mutex> lock(mutex_);
        // The predicate ignores spurious wake-ups and catches a done_ set before the wait began.
        if (opened_.wait_for(lock, openingTime, [this] { return done_; })) return;
        [[maybe_unused]] ssize_t written = ::write(standardError, line.data(), line.size());
        // Runs no destructors or exit handlers, which could block on the thread still held in SDL.
        _exit(2);
    });
}

OpeningWatch::~OpeningWatch() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done_ = true;
    }
    opened_.notify_one();
    // The thread uses mutex_, opened_ and done_, so it must finish before they are destroyed.
    watch_.join();
}

}  // namespace numcross
