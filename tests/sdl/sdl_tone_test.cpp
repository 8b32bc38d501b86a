// SPDX-License-Identifier: MIT
// The tunes through SDL2's audio: SDL's disk driver writes what a sound card would have played to
// a file, which is read back tone by tone; a driver that is not there leaves the game silent and
// on time.
#include <dirent.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "files.h"
#include "sdl/sdl_audio.h"
#include "tone_run.h"

namespace numcross::testing {
namespace {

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
};

TEST_F(SdlToneTest, TheThreeAnswerTunesBackToBackAsTheDeviceSoundsThem) {
    std::vector<double> took;
    {
        SdlTone tone;
        took = playThrough(tone, answerTunes);
        EXPECT_EQ(tone.failure(), "");
    }  // the device is closed and the file complete
    expectAnswerTunes(took, samplesIn(audioFile));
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
    auto tones = tonesIn(samplesIn(audioFile), SdlTone::rate);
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
