// SPDX-License-Identifier: MIT
#include "posix/wakeup.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace numcross::wakeup {

namespace {

// Set once, before the handlers that post are installed; a handler only reads it.
struct Pipe {
    int ends[2] = {-1, -1};
    bool tried = false;
};

Pipe wake;

}  // namespace

void open() {
    if (wake.tried) return;
    wake.tried = true;
    if (pipe2(wake.ends, O_NONBLOCK | O_CLOEXEC) != 0) wake.ends[0] = wake.ends[1] = -1;
}

int fd() {
    open();
    return wake.ends[0];
}

void post() {
    if (wake.ends[1] < 0) return;
    int saved = errno;  // a handler must leave errno as it found it
    char byte = 0;
    [[maybe_unused]] ssize_t written = ::write(wake.ends[1], &byte, 1);  // a full pipe wakes already
    errno = saved;
}

void drain() {
    if (wake.ends[0] < 0) return;
    char bytes[64];
    while (::read(wake.ends[0], bytes, sizeof bytes) > 0) {}
}

}  // namespace numcross::wakeup
