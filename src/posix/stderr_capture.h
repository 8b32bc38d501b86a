// Keeps standard error off the terminal while the game's screen is up: what libraries write there
// (an audio library's complaints about a missing sound card) would land in the middle of the
// screen. It is collected and written out when the capture ends, after the terminal is restored.
#pragma once

namespace numcross {

class StderrCapture {
public:
    StderrCapture();   // without a temporary file to collect in, standard error stays as it is
    ~StderrCapture();  // standard error back, then what was collected
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

private:
    int saved_ = -1;      // the real standard error
    int collected_ = -1;  // an unlinked temporary file
};

}  // namespace numcross
