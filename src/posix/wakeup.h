// SPDX-License-Identifier: MIT
// Wakes a device's wait from a signal handler. The handler writes a byte to a pipe that every wait
// polls beside its own input, so a signal that lands just before a wait without a deadline cannot
// leave it asleep until the next key.
#pragma once

namespace numcross::wakeup {

// Makes the pipe, once: main calls it after the standard streams are in place (a pipe made
// before would take a closed 0, 1 or 2 for itself), and before any handler may post.
void open();
int fd();      // the pipe's end to poll for POLLIN (made here if it is not yet); -1 if there is no pipe
void post();   // from a signal handler too: the next wait (or the one under way) ends at once
void drain();  // after a wait: what woke it has been seen

}  // namespace numcross::wakeup
