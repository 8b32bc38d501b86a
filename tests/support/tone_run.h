// SPDX-License-Identifier: MIT
// The tones' tests on a real device: tunes played through a console on the real clock, the samples
// the device wrote to its file read back, and the three answer tunes as every tone must sound them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "console/console.h"
#include "devices/headless.h"
#include "devices/tone_player.h"
#include "posix/clock.h"
#include "wave_analysis.h"

namespace numcross::testing {

// A keyboard without keys whose waits take real time, as the terminal's do.
class SleepingKeyboard : public Keyboard {
public:
    explicit SleepingKeyboard(Clock& clock) : clock_(clock) {}
    std::optional<RawKey> read() override { return std::nullopt; }
    void waitUntil(double deadline) override {
        std::this_thread::sleep_for(std::chrono::duration<double>(deadline - clock_.now()));
    }

private:
    Clock& clock_;
};

// Plays each tune through a console on the real clock and gives how long each playTune took.
inline std::vector<double> playThrough(ToneGenerator& tone, const std::vector<std::string>& tunes) {
    SystemClock clock;
    SleepingKeyboard keyboard(clock);
    NullDisplay display;
    VirtualClock printerClock;  // no printing here
    PrinterCapture printer(printerClock);
    Console con({display, keyboard, tone, printer, clock});
    con.playTune("MFT240ML");
    std::vector<double> took;
    for (const std::string& tune : tunes) {
        double before = clock.now();
        con.playTune(tune);
        took.push_back(clock.now() - before);
    }
    return took;
}

// The raw signed 16-bit samples a device wrote to a file.
inline std::vector<std::int16_t> samplesIn(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// The three answer tunes, back to back.
inline const std::vector<std::string> answerTunes = {"O3C2B4P1", "O4C2P1", "O2C2E2P2"};

// The answer tunes as playThrough timed them and as the device sounded them: each on the game's
// time, and their notes with their lengths and the rests between them.
inline void expectAnswerTunes(const std::vector<double>& took, const std::vector<std::int16_t>& samples) {
    const double lengths[] = {1.75, 1.5, 1.5};
    ASSERT_EQ(took.size(), std::size(lengths));
    for (std::size_t i = 0; i < took.size(); ++i) {
        EXPECT_GE(took[i], lengths[i]);
        EXPECT_LT(took[i], lengths[i] + 0.05);
    }
    struct Expected {
        double frequency, seconds, silenceAtLeast;
    } expected[] = {{523, 0.5, 0}, {988, 0.25, 1.0}, {1047, 0.5, 1.0}, {262, 0.5, 0}, {330, 0.5, 0.5}};
    auto tones = tonesIn(samples, TonePlayer::rate);
    ASSERT_EQ(tones.size(), std::size(expected));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE(expected[i].frequency);
        EXPECT_NEAR(tones[i].frequency, expected[i].frequency, expected[i].frequency * 0.01);
        EXPECT_NEAR(tones[i].seconds, expected[i].seconds, 0.010);
        EXPECT_GE(tones[i].silenceAfter, expected[i].silenceAtLeast - 0.010);
    }
}

}  // namespace numcross::testing
