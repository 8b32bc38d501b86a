// SPDX-License-Identifier: MIT
// Function-key events: traps, the pending flag, the queue, nesting, and keys during blocking work.
#include <gtest/gtest.h>

#include <vector>

#include "harness.h"

namespace numcross::testing {
namespace {

// The console is built from the devices, so they must be declared before it. Handlers write to the
// log through the fixture, which lets a test compare the order in which they ran.
struct EventsTest : ::testing::Test {
    HeadlessDevices devices;
    Console con{devices.devices()};
    std::vector<std::string> log;

    // The name is logged before the extra work runs, so with nested handlers the log gives the
    // order in which they started, not ended.
    void attach(int key, std::function<void()> extra = nullptr) {
        con.attachKeyHandler(key, [this, key, extra] {
            log.push_back("F" + std::to_string(key));
            if (extra) extra();
        });
        con.enableKey(key);
    }
};

// F2 has no handler here, so it comes through as text. The length 2 is spelled out because a
// string built from the bare literal would end at its leading NUL.
TEST_F(EventsTest, TrappedKeysNeverReachPollKeyAndOthersComeAsNulAndScanCode) {
    attach(1);
    devices.keyboard.at(0, F(1)).at(0, F(2)).at(0, key('x')).at(0, up());
    EXPECT_EQ(con.pollKey(), std::string("\0<", 2));  // F2 is scan code 60
    EXPECT_EQ(log, std::vector<std::string>{"F1"});
    EXPECT_EQ(con.pollKey(), "x");
    EXPECT_EQ(con.pollKey(), std::string("\0H", 2));
    EXPECT_EQ(con.pollKey(), "");
}

// Four presses give three runs: the second F5 comes while the first still waits and adds nothing.
// The fourth check finds no more to do.
TEST_F(EventsTest, OneKeyPerCheckFirstInFirstOutAndRepeatedPressesCountOnce) {
    attach(1);
    attach(5);
    attach(9);
    devices.keyboard.at(0, F(5)).at(0, F(9)).at(0, F(5)).at(0, F(1));
    con.checkEvents();
    EXPECT_EQ(log, std::vector<std::string>{"F5"});
    con.checkEvents();
    con.checkEvents();
    con.checkEvents();
    EXPECT_EQ(log, (std::vector<std::string>{"F5", "F9", "F1"}));
}

TEST_F(EventsTest, APressDuringItsOwnHandlerRunsItOnceMoreAfterward) {
    int printouts = 0;
    // Only the first run types more presses. Both are read while F5 is held, so together they
    // leave one run waiting.
    attach(5, [&] {
        if (++printouts == 1) {
            devices.keyboard.at(0, F(5)).at(0, F(5));
            for (int step = 0; step < 5; ++step) con.checkEvents();  // held: not serviced here
            EXPECT_EQ(printouts, 1);
            EXPECT_EQ(con.events().trap(5), Trap::held);
        }
    });
    devices.keyboard.at(0, F(5));
    con.checkEvents();
    EXPECT_EQ(printouts, 1);
    // The handler's return turns the trap on again, which lets the next check take the waiting
    // press; the check after that finds none.
    EXPECT_EQ(con.events().trap(5), Trap::on);
    con.checkEvents();
    EXPECT_EQ(printouts, 2);
    con.checkEvents();
    EXPECT_EQ(printouts, 2);
}

TEST_F(EventsTest, HandlersNestAndAHandlerThatNeverReturnsKeepsItsKeyHeld) {
    struct Abandoned {};
    attach(9);
    // The exception passes out through F5's handler as well, so neither of the two returns
    // normally.
    attach(1, [&] { throw Abandoned{}; });  // stands for a handler that never comes back
    attach(5, [&] {
        devices.keyboard.at(0, F(9));
        con.checkEvents();  // F9 runs inside F5
        devices.keyboard.at(0, F(1));
        con.checkEvents();
    });
    devices.keyboard.at(0, F(5));
    EXPECT_THROW(con.checkEvents(), Abandoned);
    EXPECT_EQ(log, (std::vector<std::string>{"F5", "F9", "F1"}));
    // Only a normal return releases the key; leaving by an exception does not.
    EXPECT_EQ(con.events().trap(5), Trap::held);
    devices.keyboard.at(0, F(5));
    con.checkEvents();
    EXPECT_EQ(log.size(), 3u);  // F5 stays held for good
}

// At tempo 240 a half note lasts 0.5 seconds and a whole rest 1.0, so the press at 0.3 waits until
// 1.5. The first tune only changes settings and takes no time.
TEST_F(EventsTest, PressesDuringATuneAreServicedAfterIt) {
    double servicedAt = -1;
    attach(5, [&] { servicedAt = devices.clock.now(); });
    con.playTune("MFT240ML");
    devices.keyboard.at(0.3, F(5));
    con.playTune("O4C2P1");
    EXPECT_EQ(servicedAt, -1);
    con.checkEvents();
    EXPECT_DOUBLE_EQ(servicedAt, 1.5);
}

// F5 is both attached and enabled, so it is the stop alone that keeps the log empty.
TEST_F(EventsTest, StoppedEventsRunNoHandler) {
    attach(5);
    con.stopEvents();
    devices.keyboard.at(0, F(5));
    con.checkEvents();
    EXPECT_TRUE(log.empty());
}

TEST_F(EventsTest, WaitingSleepsOnTheClockUntilAKeyComes) {
    devices.keyboard.at(2.0, key('n'));
    EXPECT_EQ(con.waitKey(), "n");
    EXPECT_GE(devices.clock.now(), 2.0);
    // The keyboard's script has no key left, so a further wait ends in an exception instead of
    // hanging the test.
    EXPECT_THROW(con.waitKey(), ScriptEnded);
}

}  // namespace
}  // namespace numcross::testing
