// SPDX-License-Identifier: MIT
// The program's pending end: set by a signal handler or by a device that has lost its user, and
// acted on by the console at its next step.
#pragma once

#include <csignal>

namespace numcross {

// Safe in a signal handler. Whoever may be asleep in a wait must also be woken (the front ends'
// wake-up pipe, posix/wakeup.h): this only records the request.
void requestEnd(int signalNumber);
int endRequested();  // the signal that asked the program to end, or 0
// The same, as the flag itself: for a look at every step that costs one load (the console's).
const volatile std::sig_atomic_t& endRequestFlag();

}  // namespace numcross
