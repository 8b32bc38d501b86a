// SPDX-License-Identifier: MIT
#include "posix/signals.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <initializer_list>

#include "base/end_request.h"
#include "posix/wakeup.h"

#if defined(__SANITIZE_ADDRESS__)
#define NUMCROSS_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(undefined_behavior_sanitizer)
#define NUMCROSS_SANITIZED 1
#endif
#endif
#ifdef NUMCROSS_SANITIZED
#include <sanitizer/common_interface_defs.h>
#endif

namespace numcross {

namespace {

// The end is recorded, and a wait under way (or the next one) is woken to act on it.
void onSignal(int signalNumber) {
    requestEnd(signalNumber);
    wakeup::post();
}

// What the handlers of fatal signals give back, written before the flag that arms it.
struct TerminalRestore {
    int fd = -1;
    char reset[512]{};
    std::size_t length = 0;
    termios modes{};
    bool modesGiven = false;
};
TerminalRestore terminalRestore;
volatile std::sig_atomic_t terminalArmed = 0;
int collectedError = -1;
int realError = -1;
volatile std::sig_atomic_t errorArmed = 0;
std::atomic<bool> restored{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void writeRaw(int fd, const char* bytes, std::size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

// A signal whose default action ends the program, and that nothing else of the game handles.
// SIGSEGV and SIGBUS are the ones that a stack run out of room raises, hence the stack of their own.
const int fatalSignals[] = {SIGSEGV, SIGABRT,   SIGBUS,  SIGFPE,  SIGILL,  SIGSYS, SIGTRAP, SIGUSR1,  SIGUSR2,
                            SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,  SIGPWR,  SIGSTKFLT};
struct sigaction before[NSIG];  // what each fatal signal did before: the sanitizers' handlers

void onFatalSignal(int signalNumber, siginfo_t* info, void* context) {
    const struct sigaction& previous = before[signalNumber];
    // One that was ignored, come in the moment between catching it and ignoring it again.
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN) return;
    int savedErrno = errno;
    crash::restore();
    if ((previous.sa_flags & SA_SIGINFO) != 0) {
        if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signalNumber, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signalNumber);
    }
    // The default action once the handler returns: the signal is blocked until then.
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(signalNumber, &standard, nullptr);
    raise(signalNumber);
    errno = savedErrno;
}

// A stack for the handlers, unless the thread has one already (the sanitizers make their own).
void provideSignalStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) == 0) return;
    static constexpr std::size_t size = 64 * 1024;
    alignas(16) static char memory[size];
    stack_t ours{};
    ours.ss_sp = memory;
    ours.ss_size = size;
    sigaltstack(&ours, nullptr);
}

// Caught and asked what it did before in one call, some fifty of them at every start; one that
// was ignored is ignored again.
void catchFatal(int signalNumber) {
    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    sigfillset(&action.sa_mask);  // one restore, not interrupted by the next signal
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    struct sigaction& previous = before[signalNumber];
    if (sigaction(signalNumber, &action, &previous) != 0) return;
    if ((previous.sa_flags & SA_SIGINFO) == 0 && previous.sa_handler == SIG_IGN)
        sigaction(signalNumber, &previous, nullptr);
}

#ifdef NUMCROSS_SANITIZED
// A sanitizer's report ends the program with _exit, past every handler and destructor.
void onSanitizerDeath() { crash::restore(); }
#endif

}  // namespace

namespace crash {

void restoreTerminalWith(int fd, std::string_view reset, const termios* modes) {
    terminalArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminalRestore.fd = fd;
    terminalRestore.length = std::min(reset.size(), sizeof terminalRestore.reset);
    std::memcpy(terminalRestore.reset, reset.data(), terminalRestore.length);
    terminalRestore.modesGiven = modes != nullptr;
    if (modes != nullptr) terminalRestore.modes = *modes;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    terminalArmed = 1;
}

void terminalReleased() { terminalArmed = 0; }

void copyStandardErrorFrom(int collected, int real) {
    errorArmed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    collectedError = collected;
    realError = real;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    errorArmed = 1;
}

void standardErrorReleased() { errorArmed = 0; }

void restore() {
    if (restored.exchange(true)) return;
    if (terminalArmed) {
        writeRaw(terminalRestore.fd, terminalRestore.reset, terminalRestore.length);
        if (terminalRestore.modesGiven) tcsetattr(STDIN_FILENO, TCSANOW, &terminalRestore.modes);
    }
    if (errorArmed) {
        char buffer[4096];
        off_t at = 0;
        for (;;) {
            ssize_t count = collectedError < 0 ? 0 : pread(collectedError, buffer, sizeof buffer, at);
            if (count < 0 && errno == EINTR) continue;
            if (count <= 0) break;
            writeRaw(realError, buffer, static_cast<std::size_t>(count));
            at += count;
        }
        dup2(realError, STDERR_FILENO);  // what comes after (a sanitizer's report) goes there at once
    }
}

}  // namespace crash

void installSignalHandlers(bool printingToStandardOutput) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: waits end at once and the console ends the program
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signalNumber, &action, nullptr);
    if (!printingToStandardOutput) std::signal(SIGPIPE, SIG_IGN);
    provideSignalStack();
    for (int signalNumber : fatalSignals) catchFatal(signalNumber);
    for (int signalNumber = SIGRTMIN; signalNumber <= SIGRTMAX; ++signalNumber) catchFatal(signalNumber);
#ifdef NUMCROSS_SANITIZED
    __sanitizer_set_death_callback(onSanitizerDeath);
#endif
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
