// The start screen of 12:34:56.78 as cells, at the command loop's first wait: the fixture that
// the browser's screen is compared with. NUMCROSS_UPDATE_FIXTURES=1 writes it anew.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "harness.h"

namespace numcross::testing {
namespace {

// One line for the width, one for the cursor (row, column, shown), then a line a row: each cell
// as six hex digits, its character, foreground and background.
std::string cellDump(const Screen& screen) {
    std::string dump = "width " + std::to_string(screen.width) + "\n";
    dump += "cursor " + std::to_string(screen.cursorRow) + " " + std::to_string(screen.cursorColumn) + " " +
            (screen.cursorVisible ? "1" : "0") + "\n";
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int column = 1; column <= screen.width; ++column) {
            const Cell& cell = screen.at(row, column);
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02x%02x%02x", cell.character, cell.foreground, cell.background);
            dump += (column > 1 ? " " : "") + std::string(hex);
        }
        dump += "\n";
    }
    return dump;
}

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
