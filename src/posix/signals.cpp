// SPDX-License-Identifier: MIT
#include "posix/signals.h"

#include <unistd.h>

#include <csignal>
#include <initializer_list>

#include "base/end_request.h"
#include "posix/wakeup.h"

namespace numcross {

namespace {

// The end is recorded, and a wait under way (or the next one) is woken to act on it.
void onSignal(int signalNumber) {
    requestEnd(signalNumber);
    wakeup::post();
}

}  // namespace

void installSignalHandlers(bool printingToStandardOutput) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: waits end at once and the console ends the program
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signalNumber, &action, nullptr);
    if (!printingToStandardOutput) std::signal(SIGPIPE, SIG_IGN);
}

void endBySignal(int signalNumber) {
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, signalNumber);
    sigprocmask(SIG_UNBLOCK, &signals, nullptr);  // a blocked signal takes effect here
    _exit(128 + signalNumber);                    // only if the signal could not end the process
}

}  // namespace numcross
