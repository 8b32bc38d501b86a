// The start screen of 12:34:56.78 as cells, at the command loop's first wait: the fixture that
// the browser's screen is compared with. NUMCROSS_UPDATE_FIXTURES=1 writes it anew.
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
    if (std::getenv("NUMCROSS_UPDATE_FIXTURES")) std::ofstream(path, std::ios::binary) << dump;
    std::ifstream in(path, std::ios::binary);
    std::string fixture{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(dump, fixture) << "run with NUMCROSS_UPDATE_FIXTURES=1 to write " << path;
}

}  // namespace
}  // namespace numcross::testing
