// SPDX-License-Identifier: MIT
// The signals that end the game: caught so the terminal is restored, then raised again.
#pragma once

#include <termios.h>

#include <string_view>

namespace numcross {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the console to end the program at its next step.
// SIGPIPE is ignored unless the printout goes to standard output, where a reader that went away
// ends the program quietly, as it would any filter; a printer pipe's reader leaving is a device
// fault the game reports.
// Every other signal that would end the program (a fault, an abort, SIGUSR1, a real-time signal)
// is caught on a stack of its own: the terminal is given back and what standard error collected is
// written out, from the handler itself, and the signal then takes its default action, so the
// status and any core are the signal's. A signal found ignored stays ignored. In the sanitizers'
// build their handlers run after ours, and their reports end the same way.
void installSignalHandlers(bool printingToStandardOutput);

// Ends the process by that signal's default action, so whoever started the game sees it die by the
// signal: a shell loop around the game stops on Ctrl-C.
[[noreturn]] void endBySignal(int signalNumber);

// What a fatal signal's handler gives back. Each is copied where the handler can reach it without
// allocating; a sequence longer than a few hundred bytes is cut.
namespace crash {
// The bytes that leave the terminal on fd as the shell had it, and the modes of the terminal on
// standard input (none: left as they are).
void restoreTerminalWith(int fd, std::string_view reset, const termios* modes);
void terminalReleased();
// Standard error collected in `collected` since its start, to be copied to `real` and put back.
void copyStandardErrorFrom(int collected, int real);
void standardErrorReleased();
// Both of the above now, once; safe in a signal handler.
void restore();
}  // namespace crash

}  // namespace numcross
