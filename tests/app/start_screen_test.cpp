// SPDX-License-Identifier: MIT
// The start screen of 12:34:56.78 as cells, at the command loop's first wait: the fixture that
// the browser's screen is compared with. NUMCROSS_UPDATE_FIXTURES=1 writes it anew when it differs,
// and the run then fails, so that a rewritten fixture is read before it is committed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "app/cell_dump.h"
#include "harness.h"

namespace numcross::testing {
namespace {

TEST(StartScreenFixture, IsTheHeadlessConsolesScreenAtTheFirstWaitForAKey) {
    GameRun run;
    run.start();
    ASSERT_FALSE(run.exitStatus);
    ASSERT_EQ(run.text(20, 29, 3), "#= ");  // the command loop is waiting with its readout up
    std::string dump = cellDump(run.screen());
    std::string path = std::string(NUMCROSS_FIXTURES) + "/start-screen-12.34.56.78.cells";
    std::ifstream in(path, std::ios::binary);
    std::string fixture{std::istreambuf_iterator<char>(in), {}};
    in.close();
    if (std::getenv("NUMCROSS_UPDATE_FIXTURES") && dump != fixture) {
        // A fixture written anew is a change to read before it is committed, never a pass.
        ASSERT_TRUE(std::ofstream(path, std::ios::binary) << dump) << "cannot write " << path;
        FAIL() << "rewrote " << path << ": read the difference (git diff) before committing it";
    }
    EXPECT_EQ(dump, fixture) << "run with NUMCROSS_UPDATE_FIXTURES=1 to write " << path;
}

}  // namespace
}  // namespace numcross::testing
