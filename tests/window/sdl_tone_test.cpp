// SPDX-License-Identifier: MIT
// The tunes through SDL2's audio: SDL's disk driver writes what a sound card would have played to
// a file, which is read back tone by tone; a driver that is not there leaves the game silent and
// on time.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "console/console.h"
#include "devices/headless.h"
#include "files.h"
#include "posix/clock.h"
#include "sdl/sdl_audio.h"
#include "wave_analysis.h"

namespace numcross::testing {
namespace {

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

int threads() {
    int count = 0;
    DIR* tasks = opendir("/proc/self/task");
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
    return count;
}

struct SdlToneTest : ::testing::Test {
    TempDir dir;
    std::string audioFile = dir / "audio.raw";

    void SetUp() override {
        setenv("SDL_DISKAUDIOFILE", audioFile.c_str(), 1);
        setenv("SDL_AUDIODRIVER", "disk", 1);
    }

    std::vector<std::int16_t> written() const {
        std::ifstream in(audioFile, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        return samples;
    }
};

// Plays each tune through a console on the real clock and gives how long each playTune took.
std::vector<double> playThrough(ToneGenerator& tone, const std::vector<std::string>& tunes) {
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

TEST_F(SdlToneTest, TheThreeAnswerTunesBackToBackAsTheDeviceSoundsThem) {
    std::vector<double> took;
    {
        SdlTone tone;
        took = playThrough(tone, {"O3C2B4P1", "O4C2P1", "O2C2E2P2"});
        EXPECT_EQ(tone.failure(), "");
    }  // the device is closed and the file complete
    const double lengths[] = {1.75, 1.5, 1.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_GE(took[i], lengths[i]);
        EXPECT_LT(took[i], lengths[i] + 0.05);
    }
    struct Expected {
        double frequency, seconds, silenceAtLeast;
    } expected[] = {{523, 0.5, 0}, {988, 0.25, 1.0}, {1047, 0.5, 1.0}, {262, 0.5, 0}, {330, 0.5, 0.5}};
    auto tones = tonesIn(written(), SdlTone::rate);
    ASSERT_EQ(tones.size(), std::size(expected));
    for (std::size_t i = 0; i < tones.size(); ++i) {
        SCOPED_TRACE(expected[i].frequency);
        EXPECT_NEAR(tones[i].frequency, expected[i].frequency, expected[i].frequency * 0.01);
        EXPECT_NEAR(tones[i].seconds, expected[i].seconds, 0.010);
        EXPECT_GE(tones[i].silenceAfter, expected[i].silenceAtLeast - 0.010);
    }
}

TEST_F(SdlToneTest, OpenedForNotesOnlySilencedAtOnceAndClosedAfterTheLastTune) {
    int before = threads();
    SdlTone tone;
    tone.start({{0, 0.5}});  // a tune of rests alone sounds nothing: SDL is not even started
    tone.stop();
    EXPECT_EQ(threads(), before);
    EXPECT_FALSE(std::ifstream(audioFile).good());
    tone.start({{440, 2.0}, {0, 0.5}});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_GE(threads(), before + 2);  // our thread and SDL's audio thread
    tone.stop();
    std::this_thread::sleep_for(std::chrono::duration<double>(SdlTone::linger + 0.2));
    // Closed: nothing of SDL is left to wake a waiting game, only our sleeping thread.
    EXPECT_EQ(threads(), before + 1);
    auto tones = tonesIn(written(), SdlTone::rate);
    ASSERT_EQ(tones.size(), 1u);
    EXPECT_NEAR(tones[0].seconds, 0.3, 0.03);
}

TEST_F(SdlToneTest, WithoutADeviceTheTunesKeepTheirTimeInSilence) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    SdlTone tone;
    auto took = playThrough(tone, {"O4C2P1", "O2C2E2P2"});
    EXPECT_NE(tone.failure(), "");
    for (double seconds : took) {
        EXPECT_GE(seconds, 1.5);
        EXPECT_LT(seconds, 1.55);
    }
}

}  // namespace
}  // namespace numcross::testing
