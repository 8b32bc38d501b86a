// SPDX-License-Identifier: MIT
#include "terminal/key_decoder.h"

#include <cerrno>
#include <cstdlib>

namespace numcross {

namespace {

constexpr unsigned char escapeByte = 0x1B;

RawKey character(unsigned char c) { return {false, c}; }
RawKey extended(unsigned char code) { return {true, code}; }

bool isFinal(unsigned char byte) { return byte >= 0x40 && byte <= 0x7E; }
bool isInside(unsigned char byte) { return byte >= 0x20 && byte <= 0x3F; }  // parameter or intermediate

std::optional<RawKey> arrow(unsigned char final) {
    switch (final) {
        case 'A':
        case 'a': return extended(scanUp);
        case 'B':
        case 'b': return extended(scanDown);
        case 'C':
        case 'c': return extended(scanRight);
        case 'D':
        case 'd': return extended(scanLeft);
        case 'H': return extended(scanHome);
        case 'F': return extended(scanEnd);
        default: return std::nullopt;
    }
}

std::optional<RawKey> firstFourFunctionKeys(unsigned char final) {
    if (final >= 'P' && final <= 'S') return functionKey(final - 'P' + 1);
    return std::nullopt;
}

// "ESC [ n ~", where n names the key (a modifier may follow: "ESC [ 15 ; 5 ~").
std::optional<RawKey> numberedKey(int n) {
    switch (n) {
        case 1:
        case 7: return extended(scanHome);
        case 2: return extended(scanInsert);
        case 3: return extended(scanDelete);
        case 4:
        case 8: return extended(scanEnd);
        case 5: return extended(scanPageUp);
        case 6: return extended(scanPageDown);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return functionKey(n - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return functionKey(n - 11);
        case 23: return extended(scanF11);
        case 24: return extended(scanF12);
        default: return std::nullopt;
    }
}

// The keypad in application mode sends its characters as "ESC O" and a letter.
std::optional<RawKey> keypadCharacter(unsigned char final) {
    if (final >= 'p' && final <= 'y') return character(static_cast<unsigned char>('0' + final - 'p'));
    switch (final) {
        case 'M': return character('\r');
        case 'j': return character('*');
        case 'k': return character('+');
        case 'l': return character(',');
        case 'm': return character('-');
        case 'n': return character('.');
        case 'o': return character('/');
        case 'X': return character('=');
        default: return std::nullopt;
    }
}

// The form a modern terminal gives every key, from "ESC [" or "ESC O" on: the parameters, then
// the final byte. Modifiers (Ctrl, Shift, Alt) do not change which key it is.
std::optional<RawKey> commonKey(std::string_view sequence) {
    char intro = sequence.front();
    unsigned char final = static_cast<unsigned char>(sequence.back());
    std::string_view parameters = sequence.substr(1, sequence.size() - 2);
    if (intro == '[' && parameters == "[") {  // the Linux console's F1 to F5: "ESC [ [ A" to "ESC [ [ E"
        if (final >= 'A' && final <= 'E') return functionKey(final - 'A' + 1);
        return std::nullopt;
    }
    for (char c : parameters) {
        // Private markers ("?", ">") begin a terminal's answers, intermediates no key's sequence.
        if (c < '0' || c > ';') return std::nullopt;
    }
    if (intro == 'O') {
        if (auto key = arrow(final)) return key;
        if (auto key = firstFourFunctionKeys(final)) return key;
        return keypadCharacter(final);
    }
    if (auto key = arrow(final)) return key;
    int first = 0;
    bool numbered = false;
    for (char c : parameters) {
        if (c < '0' || c > '9') break;
        first = first * 10 + (c - '0');
        numbered = true;
        if (first > 999) return std::nullopt;
    }
    if (auto key = firstFourFunctionKeys(final); key && (!numbered || first == 1)) return key;  // "ESC [ 1 ; 2 P"
    if (final == '~' || final == '^' || final == '@') return numbered ? numberedKey(first) : std::nullopt;
    return std::nullopt;
}

}  // namespace

KeyDecoder::KeyDecoder(double escapeDelay, KeySequences terminalSequences, bool clicks)
    : escapeDelay_(escapeDelay), terminalSequences_(std::move(terminalSequences)), clicks_(clicks) {}

void KeyDecoder::feed(std::string_view bytes, double time) {
    for (char c : bytes) feed(static_cast<unsigned char>(c), time);
}

void KeyDecoder::feed(unsigned char byte, double time) {
    // A byte long after a cut mouse report is a key, even when nobody asked in between.
    if (state_ == State::legacyMouse && time >= startTime_ + escapeDelay_) expire(time);
    switch (state_) {
        case State::ground: ground(byte, time); return;
        case State::escape:
            if (byte == '[' || byte == 'O') {
                state_ = State::sequence;
                sequence_.assign(1, static_cast<char>(byte));
                overlong_ = false;
                return;
            }
            emit(escapeKey);  // Alt with a key, or Escape typed before it: two keys
            state_ = State::ground;
            ground(byte, time);
            return;
        case State::sequence: {
            // "[" right after "ESC [" is no final byte: it begins the Linux console's "ESC [ [ A".
            bool linuxForm = byte == '[' && sequence_ == "[";
            if (isFinal(byte) && !linuxForm) {
                if (!overlong_) sequence_ += static_cast<char>(byte);
                finishSequence();
                return;
            }
            if (isInside(byte) || linuxForm) {
                if (sequence_.size() < longestSequence) {
                    sequence_ += static_cast<char>(byte);
                } else {
                    overlong_ = true;
                }
                return;
            }
            // A control character or a byte past ASCII cannot be part of a sequence: the sequence
            // so far is lost, and the byte counts on its own.
            emit(unknownInput);
            state_ = State::ground;
            ground(byte, time);
            return;
        }
        case State::legacyMouse:
            // Button and cell as bytes of 32 and more; a byte past 255 - 32 cannot be told.
            legacyMouse_ += static_cast<char>(byte);
            if (legacyMouse_.size() == 3) {
                state_ = State::ground;
                auto at = [&](std::size_t i) { return static_cast<unsigned char>(legacyMouse_[i]) - 32; };
                mouseReport(at(0), at(1), at(2), (at(0) & 3) != 3);
            }
            return;
        case State::character:
            if (byte >= lowest_ && byte <= highest_) {
                lowest_ = 0x80;
                highest_ = 0xBF;
                if (--continuationsLeft_ == 0) {
                    emit(unknownInput);  // a character the PC keyboard does not have
                    state_ = State::ground;
                }
                return;
            }
            emit(unknownInput);  // the character was cut short
            state_ = State::ground;
            ground(byte, time);
            return;
    }
}

void KeyDecoder::ground(unsigned char byte, double time) {
    startTime_ = time;
    if (byte == escapeByte) {
        state_ = State::escape;
        return;
    }
    if (byte < 0x80) {
        if (byte == 0) {
            emit(unknownInput);  // a NUL would read as the start of an extended key
        } else if (byte == 0x7F) {
            emit(character('\b'));  // the terminal's Backspace
        } else {
            emit(character(byte));
        }
        return;
    }
    // The first byte of a UTF-8 character, and the range of its next byte that keeps it the
    // shortest form of a valid code point.
    lowest_ = 0x80;
    highest_ = 0xBF;
    if (byte >= 0xC2 && byte <= 0xDF) {
        continuationsLeft_ = 1;
    } else if (byte >= 0xE0 && byte <= 0xEF) {
        continuationsLeft_ = 2;
        if (byte == 0xE0) lowest_ = 0xA0;
        if (byte == 0xED) highest_ = 0x9F;
    } else if (byte >= 0xF0 && byte <= 0xF4) {
        continuationsLeft_ = 3;
        if (byte == 0xF0) lowest_ = 0x90;
        if (byte == 0xF4) highest_ = 0x8F;
    } else {
        emit(unknownInput);  // a byte that begins no character
        return;
    }
    state_ = State::character;
}

void KeyDecoder::finishSequence() {
    state_ = State::ground;
    // "ESC [ M" is F1 on some terminals (their description says so); elsewhere a mouse report.
    if (!overlong_ && sequence_ == "[M" && !terminalKey()) {
        state_ = State::legacyMouse;
        legacyMouse_.clear();
        return;
    }
    if (!overlong_ && sequence_.size() > 2 && sequence_[1] == '<' &&
        (sequence_.back() == 'M' || sequence_.back() == 'm')) {
        int values[3] = {0, 0, 0};
        int count = 0;
        bool good = true;
        for (std::size_t i = 2; i + 1 < sequence_.size() && good; ++i) {
            char c = sequence_[i];
            if (c == ';') {
                good = ++count < 3;
            } else if (c >= '0' && c <= '9' && values[count] < 100000) {
                values[count] = values[count] * 10 + (c - '0');
            } else {
                good = false;
            }
        }
        if (good && count == 2) {
            mouseReport(values[0], values[1], values[2], sequence_.back() == 'M');
        } else {
            emit(unknownInput);
        }
        return;
    }
    emit(overlong_ ? unknownInput : sequenceKey());
}

void KeyDecoder::mouseReport(int button, int column, int row, bool press) {
    // The first button's press, with or without Shift, Alt or Ctrl (4, 8, 16); not a motion (32),
    // a wheel (64) or another button. Everything else a mouse reports is no input for the game.
    if (!clicks_ || !press || (button & ~(4 | 8 | 16)) != 0 || column < 1 || row < 1) return;
    keys_.push_back({clickAt(0, 0), startTime_, row, column});
}

std::optional<RawKey> KeyDecoder::terminalKey() const {
    for (const auto& [bytes, key] : terminalSequences_) {
        if (bytes.size() == sequence_.size() + 1 && bytes.front() == '\x1b' && bytes.ends_with(sequence_)) return key;
    }
    return std::nullopt;
}

RawKey KeyDecoder::sequenceKey() const {
    if (auto key = commonKey(sequence_)) return *key;
    return terminalKey().value_or(unknownInput);
}

void KeyDecoder::expire(double now) {
    auto due = deadline();
    if (!due || now < *due) return;
    emit(state_ == State::escape ? escapeKey : unknownInput);
    bool cutReport = state_ == State::legacyMouse;
    state_ = State::ground;
    if (cutReport) {
        std::string keys = std::move(legacyMouse_);
        legacyMouse_.clear();
        for (char c : keys) feed(static_cast<unsigned char>(c), now);
    }
}

std::optional<DecodedKey> KeyDecoder::take() {
    if (keys_.empty()) return std::nullopt;
    DecodedKey key = keys_.front();
    keys_.pop_front();
    return key;
}

bool DoubleClicks::isSecond(RawKey click, double time) {
    bool second = last_ == click && time - lastTime_ >= 0 && time - lastTime_ < interval;
    last_ = click;
    lastTime_ = time;
    return second;
}

double escapeDelayFrom(const char* milliseconds) {
    if (milliseconds == nullptr || *milliseconds == '\0') return KeyDecoder::defaultEscapeDelay;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(milliseconds, &end, 10);
    if (errno != 0 || *end != '\0' || value < 0 || value > 60'000) return KeyDecoder::defaultEscapeDelay;
    return static_cast<double>(value) / 1000;
}

}  // namespace numcross
