// SPDX-License-Identifier: MIT
// The tone generator's samples: pitch, lengths, fades, rests and level.
#include "devices/square_wave.h"

#include <gtest/gtest.h>

#include <cmath>

#include "wave_analysis.h"

namespace numcross::testing {
namespace {

// Feeds short tunes to squareWave and measures what comes back, either through tonesIn, which
// turns the samples into tones with a frequency, a length and the silence after, or sample by
// sample where exact values matter. Expected lengths come from the summed seconds times this rate,
// rounded once at the end. The expectations hold only if squareWave produces samples at the same
// rate.
constexpr int rate = 44100;

TEST(SquareWave, EveryOctaveInTuneFromItsZeroCrossings) {
    // From 32 samples a period down to 5.6: a period rounded to whole samples would be off by up to 8 %.
    for (int frequency : {262, 330, 523, 988, 1047, 4186, 5274, 7902}) {
        auto tones = tonesIn(squareWave({{frequency, 0.25}}), rate);
        ASSERT_EQ(tones.size(), 1u) << frequency;
        // The tolerance is a tenth of a percent of the pitch, so 262 may be off by 0.262 and 7902
        // by about 7.9.
        EXPECT_NEAR(tones[0].frequency, frequency, frequency * 0.001) << frequency;
    }
}

TEST(SquareWave, TheAnswerTunesNoteByNoteWithTheirRests) {
    // A rest makes no entry of its own here: its length becomes the silenceAfter of the tone
    // before it, so the first tune's three sounds are heard as two tones.
    struct Heard {
        double frequency, seconds, silenceAfter;
    };
    struct Case {
        std::vector<Sound> tune;
        std::vector<Heard> heard;
    } cases[] = {
        {{{523, 0.5}, {988, 0.25}, {0, 1.0}}, {{523, 0.5, 0}, {988, 0.25, 1.0}}},
        {{{1047, 0.5}, {0, 1.0}}, {{1047, 0.5, 1.0}}},
        {{{262, 0.5}, {330, 0.5}, {0, 0.5}}, {{262, 0.5, 0}, {330, 0.5, 0.5}}},
    };
    for (const Case& c : cases) {
        auto samples = squareWave(c.tune);
        double total = 0;
        for (const Sound& s : c.tune) total += s.seconds;
        // The first tune lasts 0.5 + 0.25 + 1.0 = 1.75 s, which must be exactly 77175 samples, the
        // closing rest included.
        EXPECT_EQ(samples.size(), static_cast<std::size_t>(std::lround(total * rate)));
        auto tones = tonesIn(samples, rate);
        ASSERT_EQ(tones.size(), c.heard.size());
        for (std::size_t i = 0; i < tones.size(); ++i) {
            SCOPED_TRACE(c.heard[i].frequency);
            EXPECT_NEAR(tones[i].frequency, c.heard[i].frequency, c.heard[i].frequency * 0.001);
            EXPECT_NEAR(tones[i].seconds, c.heard[i].seconds, 0.001);  // less only the faint ends of the fades
            EXPECT_NEAR(tones[i].silenceAfter, c.heard[i].silenceAfter, 0.001);
        }
    }
}

TEST(SquareWave, LengthsAddUpOnTheTimeLineNotNoteByNote) {
    // 100 sixty-fourth notes at tempo 255: each 14.7 ms is 648.5 samples, and rounding each one
    // alone would drift by 47 samples over the run.
    std::vector<Sound> sounds(100, Sound{440, 240.0 / (255 * 64)});
    // The run comes to 64852.9 samples, so 64853 are due; a hundred notes rounded to 649 each
    // would give 64900.
    EXPECT_EQ(squareWave(sounds).size(), static_cast<std::size_t>(std::lround(100 * 240.0 / (255 * 64) * rate)));
}

TEST(SquareWave, NotesFadeInAndOutAndStayWellUnderFullScale) {
    auto samples = squareWave({{1047, 0.1}});
    const int ramp = static_cast<int>(0.002 * rate);  // 88 samples
    int peak = 0;
    for (std::int16_t s : samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 32767 / 10);
    EXPECT_LT(peak, 32767 / 3);
    for (std::size_t start : {std::size_t{0}, samples.size() - ramp}) {
        bool rising = start == 0;
        // The starting value lets the first comparison pass either way: no magnitude is below 0,
        // and none is above peak + 1.
        int previous = rising ? 0 : peak + 1;
        for (int k = 0; k < ramp; ++k) {
            int magnitude = std::abs(static_cast<int>(samples[start + k]));
            if (rising) {
                EXPECT_GE(magnitude, previous) << k;
            } else {
                EXPECT_LE(magnitude, previous) << k;
            }
            previous = magnitude;
        }
    }
    EXPECT_LT(std::abs(samples.front()), peak / 20);
    EXPECT_LT(std::abs(samples.back()), peak / 20);
    // Between the fades the magnitude must not vary, only the sign: of 4410 samples, those from 88
    // to 4321 sit exactly at the peak.
    for (std::size_t i = ramp; i + ramp < samples.size(); ++i) ASSERT_EQ(std::abs(samples[i]), peak) << i;
}

TEST(SquareWave, RestsAreSilent) {
    auto samples = squareWave({{0, 0.25}, {523, 0.01}, {0, 0.25}});
    ASSERT_EQ(samples.size(), static_cast<std::size_t>(std::lround(0.51 * rate)));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A quarter second is 11025 samples and the note 441, so samples 11025 to 11465 may sound
        // and the rest must be exactly zero.
        if (i < 11025 || i >= 11025 + 441) {
            ASSERT_EQ(samples[i], 0) << i;
        }
    }
}

}  // namespace
}  // namespace numcross::testing
