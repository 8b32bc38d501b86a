#include "app/signals.h"

#include <unistd.h>

#include <csignal>

#include "console/console.h"

namespace numcross {

namespace {

void onSignal(int signalNumber) { requestEnd(signalNumber); }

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
