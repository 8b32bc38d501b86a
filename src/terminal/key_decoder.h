// SPDX-License-Identifier: MIT
// The bytes a terminal sends, as the keys of a PC keyboard: escape sequences read whole however
// their bytes are spread in time, so that no letter ever comes out of the inside of one.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "devices/devices.h"

namespace numcross {

// A key with the time its first byte was read. A click (isClick) carries the terminal cell it
// fell on, from 1, in row and column here: the terminal maps it onto the screen it shows.
struct DecodedKey {
    RawKey key;
    double time = 0;
    int row = 0;
    int column = 0;
    bool operator==(const DecodedKey&) const = default;
};

// Mouse reports, in the terminal's SGR form (xterm's mode 1006: "ESC [ < b ; x ; y M" for a
// press, "m" for a release) and in the older form of mode 1000 alone ("ESC [ M" and three bytes),
// come out as clicks for a press of the first button and as nothing else; where the game asked for
// no reports, as nothing at all. The three bytes of the older form come with their "ESC [ M": a
// report still short of them after the escape delay was no report, and its bytes are keys.

// A sequence the terminal's own description gives for a key, such as "\x1b[11~" for F1.
using KeySequences = std::vector<std::pair<std::string, RawKey>>;

class KeyDecoder {
public:
    static constexpr double defaultEscapeDelay = 1.0;   // seconds
    static constexpr std::size_t longestSequence = 32;  // bytes after the Escape; more is garbage

    // escapeDelay: how long a lone Escape waits for the rest of a sequence before it counts as a
    // key of its own. The terminal's sequences are tried only where the common forms know none.
    // Without clicks, mouse reports are read whole and dropped.
    explicit KeyDecoder(double escapeDelay = defaultEscapeDelay, KeySequences terminalSequences = {},
                        bool clicks = true);

    void feed(unsigned char byte, double time);
    void feed(std::string_view bytes, double time);
    // Settles a lone Escape, an unfinished character or a cut mouse report whose time is over.
    // Never ends a sequence once its "[" or "O" has come: that waits for its final byte.
    void expire(double now);
    // When expire would settle something; inline, as the terminal asks at every look for a key.
    std::optional<double> deadline() const {
        if (state_ == State::escape || state_ == State::character || state_ == State::legacyMouse)
            return startTime_ + escapeDelay_;
        return std::nullopt;
    }
    std::optional<DecodedKey> take();
    bool ready() const { return !keys_.empty(); }  // a key can be taken

private:
    enum class State { ground, escape, sequence, character, legacyMouse };

    void emit(RawKey key) { keys_.push_back({key, startTime_}); }
    void mouseReport(int button, int column, int row, bool press);
    void ground(unsigned char byte, double time);
    void finishSequence();
    RawKey sequenceKey() const;
    std::optional<RawKey> terminalKey() const;  // the sequence so far as the terminal's description gives it

    double escapeDelay_;
    KeySequences terminalSequences_;
    bool clicks_;
    State state_ = State::ground;
    double startTime_ = 0;       // of the Escape or the first byte of a character
    std::string sequence_;       // after the Escape: "[1;5D", "OP", "[[A"
    bool overlong_ = false;      // the sequence ran past longestSequence and is only skipped to its end
    int continuationsLeft_ = 0;  // of a UTF-8 character
    unsigned char lowest_ = 0x80, highest_ = 0xBF;  // the range of its next byte
    std::string legacyMouse_;                       // the bytes of a mode 1000 report so far
    std::deque<DecodedKey> keys_;
};

// A terminal reports each press of a button, where a window system says which press is the second
// of a double click: here a press on the same screen cell within `interval` of the last press
// there is one, and a click already given.
class DoubleClicks {
public:
    static constexpr double interval = 0.4;  // seconds

    // Whether the click (a screen cell's, pressed at `time`) is the second press of a double
    // click; either way it is the last press from now on.
    bool isSecond(RawKey click, double time);

private:
    std::optional<RawKey> last_;
    double lastTime_ = 0;
};

// ESCDELAY from the environment, in milliseconds, as seconds; the default when unset or not a number.
double escapeDelayFrom(const char* milliseconds);

}  // namespace numcross
