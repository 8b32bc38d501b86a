// SPDX-License-Identifier: MIT
// The tunes through ALSA's default device, as ALSA's own configuration makes it: a file plugin
// keeps what the device was given, which is read back tone by tone; a default device that cannot
// open hands every tune, the one under way first, to the fallback, and a fallback that cannot be
// had leaves the tunes silent and on time, saying why. The player under it, on a device that
// breaks in the middle of a tune.
#include "alsa/alsa_tone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>

#include "devices/tone_player.h"
#include "files.h"
#include "tone_run.h"

namespace numcross::testing {
namespace {

// The fallback's calls, as they came: "start 3" for a tune of three sounds, "stop".
struct Calls {
    std::mutex mutex;
    std::vector<std::string> said;
    std::vector<std::string> seen() {
        std::lock_guard lock(mutex);
        return said;
    }
};

class RecordingTone : public ToneGenerator {
public:
    explicit RecordingTone(Calls& calls) : calls_(calls) {}
    void start(const std::vector<Sound>& sounds) override { say("start " + std::to_string(sounds.size())); }
    void stop() override { say("stop"); }

private:
    void say(const std::string& what) {
        std::lock_guard lock(calls_.mutex);
        calls_.said.push_back(what);
    }
    Calls& calls_;
};

struct AlsaToneTest : ::testing::Test {
    TempDir dir;
    std::string audioFile = dir / "audio.raw";
    Calls calls;

    // ALSA's whole configuration, in place of the system's.
    void configure(const std::string& defaultDevice) {
        std::ofstream(dir / "alsa.conf") << "pcm.!default " << defaultDevice << "\n";
        setenv("ALSA_CONFIG_PATH", (dir / "alsa.conf").c_str(), 1);
    }
    void configureFile() {
        configure("{ type file slave.pcm { type null } file \"" + audioFile + "\" format \"raw\" }");
    }
    void configureNone() { configure("{ type hw card 97 }"); }  // no such card

    ToneOpener recording() {
        return [this] { return std::make_unique<RecordingTone>(calls); };
    }
};

TEST_F(AlsaToneTest, TheThreeAnswerTunesReachTheDefaultDeviceWithTheirNotesAndLengths) {
    configureFile();
    std::vector<double> took;
    {
        AlsaTone tone(recording());
        took = playThrough(tone, answerTunes);
        EXPECT_EQ(tone.failure(), "");
    }
    EXPECT_TRUE(calls.seen().empty()) << "the fallback was opened";
    expectAnswerTunes(took, samplesIn(audioFile));
}

// Where the default device cannot open, and where SDL2's own settings were asked for.
TEST_F(AlsaToneTest, TheFallbackTakesTheTuneUnderWayAndEveryTuneAfter) {
    for (bool useAlsa : {true, false}) {
        SCOPED_TRACE(useAlsa ? "no default device" : "SDL_AUDIODRIVER asked for");
        if (useAlsa)
            configureNone();
        else
            configureFile();
        calls.said.clear();
        {
            AlsaTone tone(recording(), useAlsa);
            tone.start({{440, 0.2}, {0, 0.1}, {880, 0.2}});
            for (int i = 0; i < 200 && calls.seen().empty(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            tone.stop();
            tone.start({{0, 0.5}});  // rests alone sound nothing
            tone.start({{262, 0.1}});
            tone.stop();
            EXPECT_EQ(tone.failure(), "");
        }
        EXPECT_EQ(calls.seen(), (std::vector<std::string>{"start 3", "stop", "start 1", "stop"}));
        EXPECT_FALSE(std::ifstream(audioFile).good()) << "ALSA was played";
    }
}

TEST_F(AlsaToneTest, WithoutADefaultDeviceOrAFallbackTheTunesKeepTheirTimeAndSayWhy) {
    configureNone();
    AlsaTone tone([]() -> std::unique_ptr<ToneGenerator> { throw std::runtime_error("cannot load SDL2 (gone)"); });
    std::vector<double> took = playThrough(tone, {"O3C2B4P1", "O4C2P1"});
    EXPECT_NEAR(took[0], 1.75, 0.05);
    EXPECT_NEAR(took[1], 1.5, 0.05);
    std::string failure = tone.failure();
    EXPECT_EQ(failure.rfind("cannot open ALSA's default device (", 0), 0u) << failure;
    EXPECT_NE(failure.find("); cannot load SDL2 (gone)"), std::string::npos) << failure;
}

// A device that takes a tenth of a second of the first write and fails at the next, telling the
// calls of the fallback what was done to it.
class BreakingSink : public SampleSink {
public:
    explicit BreakingSink(Calls& calls) : calls_(calls) {}
    bool open(std::string&) override { return say("open"); }
    std::optional<std::size_t> write(const std::int16_t*, std::size_t count, std::string& failure) override {
        if (took_ > 0) {
            failure = "the device broke";
            return std::nullopt;
        }
        return took_ = std::min<std::size_t>(count, TonePlayer::rate / 10);
    }
    void silence() override { say("silence"); }
    void close() override { say("close"); }
    void leave() override { say("leave"); }

private:
    bool say(const std::string& what) {
        std::lock_guard lock(calls_.mutex);
        calls_.said.push_back(what);
        return true;
    }
    Calls& calls_;
    std::size_t took_ = 0;
};

TEST(TonePlayerTest, ADeviceThatBreaksWhilePlayingIsClosedAndTheFallbackTakesTheTuneUnderWay) {
    struct Case {
        const char* name;
        bool fallback, fallbackOpens;
        std::string failure;
        std::vector<std::string> calls;
    } cases[] = {
        {"a fallback", true, true, "", {"open", "close", "start 1", "stop", "start 1", "stop", "leave"}},
        {"a fallback that cannot be opened",
         true,
         false,
         "the device broke; cannot load SDL2 (gone)",
         {"open", "close", "leave"}},
        {"no fallback", false, false, "the device broke", {"open", "close", "leave"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Calls calls;
        ToneOpener fallback;
        if (c.fallback) {
            fallback = [&calls, opens = c.fallbackOpens]() -> std::unique_ptr<ToneGenerator> {
                if (!opens) throw std::runtime_error("cannot load SDL2 (gone)");
                return std::make_unique<RecordingTone>(calls);
            };
        }
        {
            TonePlayer tone(std::make_unique<BreakingSink>(calls), fallback);
            tone.start({{440, 1.0}});
            for (int i = 0; i < 200 && tone.failure().empty() && calls.seen().size() < 3; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            tone.stop();
            tone.start({{262, 0.1}});
            tone.stop();
            EXPECT_EQ(tone.failure(), c.failure);
        }
        EXPECT_EQ(calls.seen(), c.calls);
    }
}

}  // namespace
}  // namespace numcross::testing
