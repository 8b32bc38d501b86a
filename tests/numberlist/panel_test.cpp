// SPDX-License-Identifier: MIT
// The number list panel on the headless console: the sorted numbers as the puzzle of each
// reference time leaves them, and a redraw of the panel up to a given entry.
#include "numberlist/panel.h"

#include <gtest/gtest.h>

#include <string>

#include "construction.h"

namespace numcross::testing {
namespace {

struct PanelField {
    int row, column, width;
};

// Where the panel shows entry i: four panel columns of 20, each with a wider field.
PanelField panelField(int i) {
    if (i <= 20) return {i + 3, 1, 4};
    if (i <= 40) return {i - 17, 5, 5};
    if (i <= 60) return {i - 37, 10, 6};
    return {i - 57, 16, 8};
}

std::string rightAligned(int value, int width) {
    std::string digits = std::to_string(value);
    return std::string(static_cast<std::size_t>(width) - digits.size(), ' ') + digits;
}

// The panel's last step leaves the cursor behind the cleared message line; nothing before does.
bool panelDrawn(const GameRun& run) { return run.screen().cursorRow == 24 && run.screen().cursorColumn == 20; }

TEST(NumberListPanel, ClearsTheNoticesAndShowsTheSortedNumbersWithTheStarterInMagenta) {
    ASSERT_EQ(reference().error, "") << "tests/fixtures/puzzles.txt";
    for (const ReferencePuzzle& p : reference().puzzles) {
        SCOPED_TRACE(p.name);
        StoppedRun before(p.time, starterMarked);
        StoppedRun after(p.time, panelDrawn);
        Screen expected = before.screen();
        put(expected, 20, 26, std::string(15, ' '), 0, 0);
        put(expected, 21, 28, std::string(12, ' '), 0, 0);
        put(expected, 3, 7, "NUMBER LIST", 4, 0);
        for (int i = 1; i <= 78; ++i) {
            PanelField f = panelField(i);
            int value = p.numbers[static_cast<std::size_t>(i - 1)];
            put(expected, f.row, f.column, rightAligned(value, f.width), i == p.starterIndex ? 5 : 3, 0);
        }
        put(expected, 24, 1, std::string(19, ' '), 3, 0);
        // Rows 22 and 23 of the fourth panel column are left as they were, legend included.
        expectScreen(after, expected);
        EXPECT_EQ(after.screen().foreground, 3);
        EXPECT_EQ(after.screen().background, 0);
    }
}

TEST(NumberListPanel, ARedrawDrawsEntriesOneToTheGivenOneAndClearsTheMessageLineInItsColour) {
    const int starterEntry = 28;  // at the example time
    for (int last : {1, starterEntry, 30, 61, 78}) {
        SCOPED_TRACE("redraw up to " + std::to_string(last));
        GameRun run;
        run.start();
        ASSERT_EQ(run.game.NumberList.used[starterEntry], 1);
        // Dots over the panel and a message, so that whatever the redraw leaves alone shows.
        run.until([&] {
            Console& con = run.console;
            con.setColor(2, 0, 0);
            for (int row = 4; row <= 23; ++row) {
                con.locate(row, 1);
                con.printText(std::string(row <= 21 ? 23 : 15, '.'));
            }
            con.locate(24, 1);
            con.printText("MESSAGE LINE TEXT..");
        });
        Screen expected = run.screen();
        run.until([&] { redrawNumberList(run.game, last); });

        for (int i = 1; i <= last; ++i) {
            PanelField f = panelField(i);
            put(expected, f.row, f.column, rightAligned(run.game.NumberList.value[i], f.width),
                i == starterEntry ? 5 : 3, 0);
        }
        int lastColour = last == starterEntry ? 5 : 3;
        put(expected, 24, 1, std::string(19, ' '), lastColour, 0);
        expectScreen(run, expected);
        EXPECT_EQ(run.screen().foreground, lastColour);
    }
}

}  // namespace
}  // namespace numcross::testing
