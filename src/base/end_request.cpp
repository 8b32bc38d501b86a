// SPDX-License-Identifier: MIT
#include "base/end_request.h"

#include <csignal>

namespace numcross {

namespace {

// Holds the latest requested signal, 0 meaning none, in a type that a handler may store to while
// ordinary code reads it.
volatile std::sig_atomic_t requestedSignal = 0;

}  // namespace

void requestEnd(int signalNumber) { requestedSignal = signalNumber; }
int endRequested() { return requestedSignal; }
const volatile std::sig_atomic_t& endRequestFlag() { return requestedSignal; }

}  // namespace numcross
