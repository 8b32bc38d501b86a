// SPDX-License-Identifier: MIT
// Keeps standard error off the terminal while the game's screen is up: what libraries write there
// (an audio library's complaints about a missing sound card) would land in the middle of the
// screen. It is collected in an anonymous file and written out when the capture ends, after the
// terminal is restored, or from the handler of a fatal signal (see crash::restore); where no such
// file can be made, it is thrown away meanwhile.
#pragma once

namespace numcross {

// A file with no name in any folder to collect in, open for reading and writing; -1 if none can be made.
int anonymousFile();

class StderrCapture {
public:
    // Standard error collected in the file that collectIn makes, or sent to /dev/null when it makes
    // none; it stays as it is only if neither can be opened.
    explicit StderrCapture(int (*collectIn)() = anonymousFile);
    ~StderrCapture();  // standard error back, then what was collected
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

private:
    int saved_ = -1;      // the real standard error
    int collected_ = -1;  // the file collected in, or /dev/null
    bool collecting_ = false;
};

}  // namespace numcross
