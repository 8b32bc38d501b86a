// SPDX-License-Identifier: MIT
// The signals that end the game: caught so the terminal is restored, then raised again.
#pragma once

namespace numcross {

// SIGINT, SIGTERM, SIGHUP and SIGQUIT ask the console to end the program at its next step.
// SIGPIPE is ignored unless the printout goes to standard output, where a reader that went away
// ends the program quietly, as it would any filter; a printer pipe's reader leaving is a device
// fault the game reports.
void installSignalHandlers(bool printingToStandardOutput);

// Ends the process by that signal's default action, so whoever started the game sees it die by the
// signal: a shell loop around the game stops on Ctrl-C.
[[noreturn]] void endBySignal(int signalNumber);

}  // namespace numcross
