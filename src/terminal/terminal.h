// SPDX-License-Identifier: MIT
// The real screen and keyboard: a text terminal described by terminfo, in modes of the game's own.
// The 25-row text screen stands centred in the terminal (in 24 rows without its blank second row),
// a 40-column cell two terminal cells wide so that the board looks square, in colours or, on a
// terminal without them, in attributes; the keys come as the PC keyboard would give them.
#pragma once

#include <signal.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/screen.h"
#include "devices/devices.h"
#include "devices/escape_folder.h"
#include "terminal/frame_writer.h"
#include "terminal/key_decoder.h"
#include "terminal/text_frame.h"

namespace numcross {

class Terminal : public Display, public Keyboard {
public:
    // Deadlines are on the clock's time. Throws std::runtime_error when the terminal cannot be used.
    // With mouse, a terminal whose description has a mouse (kmous) reports its clicks while the
    // game has it, and they come as clicks on the screen's cells.
    explicit Terminal(Clock& clock, bool mouse = true);
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void show(const Screen& screen) override;
    std::optional<RawKey> read() override;
    int quietReads() override;
    void waitUntil(double deadline) override;
    void waited() override { pullDue_ = true; }
    // Runs once, right after the first frame has gone out to the terminal.
    void afterFirstFrame(std::function<void()> then) { afterFirstFrame_ = std::move(then); }

private:
    // Ctrl-Z, fg and a resize, caught while the terminal is the game's: the handlers only set
    // flags, which the keyboard acts on. The handlers found before come back at the end.
    struct SignalHandlers {
        SignalHandlers();
        ~SignalHandlers();
        SignalHandlers(const SignalHandlers&) = delete;
        SignalHandlers& operator=(const SignalHandlers&) = delete;
        struct sigaction stop {
        }, resume{}, resize{};
    };

    void serviceSignals();
    void takeTerminal();     // the game's modes, the alternate screen, keypad transmit, its cursor
    void releaseTerminal();  // all of it as it was before the game
    void suspend();
    void takeBack();
    void takeNewSize();
    void pullInput(bool always);
    std::string cursorShape(bool game) const;  // the game's, or the terminal's own
    std::string shellModes() const;            // the bytes that leave the game's modes
    // The bytes that show what is to be shown, the notice where it does not fit, held to go out next.
    void holdNextFrame();
    void paint();
    void send(std::string_view bytes = {});  // after what is held
    std::optional<RawKey> screenClick(const DecodedKey& decoded) const;  // none: off the screen

    Clock& clock_;
    SignalHandlers signals_;  // first: caught before the terminal is the game's
    termios shellModes_{};
    bool modesSaved_ = false;
    std::optional<FrameWriter> writer_;
    std::optional<Screen> shown_;  // what a resize repaints
    TextFrame frame_;              // the frame drawn last, whose cells' room the next one uses
    int rows_ = Screen::rows;
    int columns_ = Screen::maxColumns;
    bool cursorShapeSet_ = false;
    bool noticeShown_ = false;  // the terminal is too small: the game cannot be seen
    bool mouseReports_ = false;
    std::function<void()> afterFirstFrame_;
    std::string held_;  // bytes for the terminal that go out with the next
    KeyDecoder decoder_;
    DoubleClicks doubleClicks_;
    EscapeFolder escapes_;
    // Between waits the game looks for keys at nearly every step of its drawing, thousands of
    // times as it builds a puzzle: the terminal is asked once a millisecond then, as nobody types
    // faster, and always after a wait, which is when keys come. A step takes a fraction of a
    // microsecond, so the clock is looked at only every readsPerLook-th time.
    static constexpr int readsPerLook = 256;
    int readsSinceLook_ = 0;
    std::chrono::steady_clock::time_point lastPull_{};
    bool pullDue_ = true;
};

}  // namespace numcross
