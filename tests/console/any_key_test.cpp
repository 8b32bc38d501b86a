// SPDX-License-Identifier: MIT
// Input that is no key the game knows: the game never sees it, yet every input ends the wait for
// any key after a printer has failed.
#include <gtest/gtest.h>

#include <string>

#include "harness.h"

namespace numcross::testing {
namespace {

TEST(AnyKey, EveryInputEndsTheReportOfAFailedPrinter) {
    const RawKey inputs[] = {unknownInput, key('\r'),       key('\b'),        key(27), F(2),
                             F(10),        {true, scanF12}, {true, scanHome}, key('x')};
    for (RawKey input : inputs) {
        SCOPED_TRACE((input.extended ? "extended " : "") + std::to_string(input.code));
        GameRun run;
        run.devices.printer.failAfter(500, "Out of paper");
        run.keys().at(1, F(5)).at(20, input);
        run.start();
        ASSERT_EQ(run.exitStatus, 1);
        EXPECT_GE(run.devices.clock.now(), 20);
    }
}

TEST(AnyKey, InputThatIsNoKeyNeverReachesTheGame) {
    HeadlessDevices devices;
    Console console(devices.devices());
    devices.keyboard.at(0, unknownInput).at(0, key('x')).at(0, unknownInput);
    EXPECT_EQ(console.pollKey(), "x");
    EXPECT_EQ(console.pollKey(), "");
}

}  // namespace
}  // namespace numcross::testing
