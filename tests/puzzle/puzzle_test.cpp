// SPDX-License-Identifier: MIT
// Puzzle construction on the headless console: the puzzles that the reference model
// (tests/reference/puzzle_model.py) gives for a table of times of day, the screen while the puzzle
// is made, what holds for every time of day, number extraction on grids made here, and the
// function keys pressed during construction.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "construction.h"
#include "puzzle/board.h"
#include "puzzle/extract.h"
#include "puzzle/starter.h"

namespace numcross::testing {
namespace {

// The grid as the fixture writes it, one row a line, so that a difference shows where it is.
std::string gridText(const GridData& grid) {
    std::string text;
    for (int r = 1; r <= gridSize; ++r) {
        for (int c = 1; c <= gridSize; ++c) {
            text += grid(r, c) == 0 ? '#' : static_cast<char>('0' + grid(r, c));
            text += c < gridSize ? ' ' : '\n';
        }
    }
    return text;
}

std::vector<int> entries(const NumberListData& list, int from, int to) {
    return {list.value.begin() + from, list.value.begin() + to + 1};
}

std::vector<int> usedFlags(const NumberListData& list) { return {list.used.begin(), list.used.end()}; }

// The value of the run of grid column `column` from row `first` to `last`, top digit first.
int downRunValue(const GridData& grid, int column, int first, int last) {
    int value = 0;
    for (int r = first; r <= last; ++r) value = value * 10 + grid(r, column);
    return value;
}

// ---- Screen helpers ----

void expectColoured(const GameRun& run, int row, int column, std::string_view text, int foreground, int background) {
    for (std::size_t k = 0; k < text.size(); ++k) {
        Cell expected{static_cast<unsigned char>(text[k]), static_cast<unsigned char>(foreground),
                      static_cast<unsigned char>(background)};
        EXPECT_EQ(run.cell(row, column + static_cast<int>(k)), expected) << "row " << row << ", column " << column + k;
    }
}

// ---- Points at which a run is stopped ----

bool makingPuzzle(const GameRun& run) { return run.text(21, 28, 11) == "PLEASE WAIT"; }
bool legendShown(const GameRun& run) { return run.text(25, 1, 39) == commandLegend; }
// Inside the sort, once its first pass has brought the smallest number to entry 1.
bool sortUnderway(const GameRun& run) {
    const auto& list = run.game.NumberList;
    auto first = list.value.begin() + 1, last = first + 78;
    return list.count == 78 && run.console.events().trap(5) == Trap::off &&
           list.value[1] == *std::min_element(first, last);
}

// =====================================================================================
// The whole construction against the reference model.

TEST(Construction, EachReferenceTimeGivesTheModelsPuzzle) {
    ASSERT_EQ(reference().error, "") << "tests/fixtures/puzzles.txt";
    for (const ReferencePuzzle& p : reference().puzzles) {
        SCOPED_TRACE(p.name);
        GameRun run(p.time);
        run.start();  // up to the command loop's wait for a key
        ASSERT_FALSE(run.exitStatus);
        EXPECT_EQ(gridText(run.game.Grid), gridText(p.grid));
        EXPECT_EQ(run.game.starterColumn, p.starterColumn);
        EXPECT_EQ(run.game.starterFirstRow, p.starterFirstRow);
        EXPECT_EQ(run.game.starterLastRow, p.starterLastRow);
        EXPECT_EQ(run.game.StarterValue, p.starterValue);
        const NumberListData& list = run.game.NumberList;
        ASSERT_EQ(list.count, 78);
        EXPECT_EQ(entries(list, 1, 78), p.numbers);
        std::vector<int> used(NumberListData::capacity + 1, 0);
        used[static_cast<std::size_t>(p.starterIndex)] = 1;
        EXPECT_EQ(usedFlags(list), used);
        EXPECT_EQ(run.console.events().trap(5), Trap::on);
    }
}

TEST(Construction, F1RevealsTheModelsSecondColumnAndAddsItsRun) {
    ASSERT_EQ(reference().error, "") << "tests/fixtures/puzzles.txt";
    for (const ReferencePuzzle& p : reference().puzzles) {
        SCOPED_TRACE(p.name);
        GameRun run(p.time);
        run.keys().at(1, F(1));
        run.start();
        ASSERT_EQ(run.text(3, 7, 8), "SOLUTION");
        EXPECT_EQ(run.game.starterColumn, p.secondRevealColumn);
        const StarterRun& second = StarterRunTable[static_cast<std::size_t>(p.secondRevealColumn - 1)];
        EXPECT_EQ(run.game.starterFirstRow, second.firstRow);
        EXPECT_EQ(run.game.starterLastRow, second.lastRow);
        EXPECT_EQ(run.game.StarterValue,
                  p.starterValue + downRunValue(p.grid, p.secondRevealColumn, second.firstRow, second.lastRow));
    }
}

// =====================================================================================
// The screen while the puzzle is made.

TEST(ConstructionScreen, TheNoticesBlinkInRedThenSortingNumbersInMagenta) {
    StoppedRun making(exampleTime, makingPuzzle);
    expectColoured(making, 20, 27, "MAKING PUZZLE", 20, 0);
    expectColoured(making, 21, 28, "PLEASE WAIT", 20, 0);
    EXPECT_EQ(making.cell(20, 26), (Cell{' ', 15, 0}));
    EXPECT_EQ(making.game.starterColumn, 0);  // the starter is still to come

    StoppedRun scanning(exampleTime, [](const GameRun& run) { return run.game.NumberList.count >= 1; });
    expectColoured(scanning, 20, 26, "SORTING NUMBERS", 21, 0);
    expectColoured(scanning, 21, 28, "PLEASE WAIT", 20, 0);

    StoppedRun sorting(exampleTime, sortUnderway);
    expectColoured(sorting, 20, 26, "SORTING NUMBERS", 21, 0);
    expectColoured(sorting, 21, 28, "PLEASE WAIT", 20, 0);
}

// The starter pass with its digits turned off walks the board and changes nothing there: the only
// changes are the starter's own digits and the legend.
TEST(ConstructionScreen, TheStarterRevealsOnlyItsDigitsAndTheLegend) {
    ASSERT_EQ(reference().error, "") << "tests/fixtures/puzzles.txt";
    for (const ReferencePuzzle& p : reference().puzzles) {
        SCOPED_TRACE(p.name);
        StoppedRun before(p.time, makingPuzzle);
        StoppedRun after(p.time, legendShown);
        Screen expected = before.screen();
        for (int r = p.starterFirstRow; r <= p.starterLastRow; ++r)
            put(expected, r + 3, p.starterColumn + 25,
                std::string(1, static_cast<char>('0' + p.grid(r, p.starterColumn))), 14, 3);
        put(expected, 25, 1, commandLegend, 7, 0);
        expectScreen(after, expected);
        EXPECT_EQ(after.cell(25, 40), (Cell{' ', 15, 0}));
        EXPECT_EQ(after.screen().cursorRow, 25);
        EXPECT_EQ(after.screen().cursorColumn, 40);
        EXPECT_EQ(after.screen().foreground, 7);
        EXPECT_EQ(after.screen().background, 0);
    }
}

// =====================================================================================
// What holds for every time of day.

// The values of the maximal runs of white cells: rows left to right, or columns top to bottom.
std::vector<int> runValues(const GridData& grid, bool across) {
    std::vector<int> values;
    for (int line = 1; line <= gridSize; ++line) {
        int value = 0;
        for (int k = 1; k <= gridSize + 1; ++k) {
            int digit = k > gridSize ? 0 : across ? grid(line, k) : grid(k, line);
            if (digit > 0) {
                value = value * 10 + digit;
            } else if (value > 0) {
                values.push_back(value);
                value = 0;
            }
        }
    }
    return values;
}

int digitCount(int value) { return static_cast<int>(std::to_string(value).size()); }

TEST(PuzzlesOfTheDay, EveryTimeGivesSeventyEightSortedNumbersAndOneMarkedStarter) {
    constexpr int times = 300, dayInHundredths = 8640000;
    for (int k = 0; k < times; ++k) {
        int n = static_cast<int>((k * static_cast<long long>(dayInHundredths) / times + k * 37) % dayInHundredths);
        TimeOfDay time{n / 360000, n / 6000 % 60, n / 100 % 60, n % 100};
        char name[16];
        std::snprintf(name, sizeof name, "%02d:%02d:%02d.%02d", time.hours, time.minutes, time.seconds,
                      time.hundredths);
        SCOPED_TRACE(name);
        GameRun run(time);
        run.start();
        const Game& g = run.game;
        const NumberListData& list = g.NumberList;

        int black = 0;
        for (int r = 1; r <= gridSize; ++r) {
            for (int c = 1; c <= gridSize; ++c) {
                black += g.Grid(r, c) == 0;
                ASSERT_LE(g.Grid(r, c), 9);
                ASSERT_GE(g.Grid(r, c), 0);
            }
        }
        for (BlackSquare square : BlackSquareTable) ASSERT_EQ(g.Grid(square.row, square.column), 0);
        ASSERT_EQ(black, 44);

        ASSERT_EQ(list.count, 78);
        std::vector<int> values = entries(list, 1, 78);
        ASSERT_TRUE(std::is_sorted(values.begin(), values.end()));
        for (int i = 1; i <= 78; ++i) {
            int digits = i <= 9 ? 3 : i <= 41 ? 4 : i <= 64 ? 5 : i <= 70 ? 6 : 7;
            ASSERT_EQ(digitCount(list.value[i]), digits) << "entry " << i;
        }
        std::vector<int> across = runValues(g.Grid, true), down = runValues(g.Grid, false), all = across;
        all.insert(all.end(), down.begin(), down.end());
        std::sort(all.begin(), all.end());
        ASSERT_EQ(values, all);
        for (int i = 79; i <= NumberListData::capacity; ++i) ASSERT_EQ(list.value[i], 0) << "entry " << i;

        ASSERT_GE(g.starterColumn, 1);
        ASSERT_LE(g.starterColumn, 15);
        ASSERT_NE(std::find(down.begin(), down.end(), g.StarterValue), down.end());
        ASSERT_EQ(std::count(list.used.begin(), list.used.end(), 1), 1);
        ASSERT_EQ(std::count(list.used.begin(), list.used.end(), 0), NumberListData::capacity);
        int marked = static_cast<int>(std::find(list.used.begin(), list.used.end(), 1) - list.used.begin());
        ASSERT_EQ(list.value[marked], g.StarterValue);
        ASSERT_NE(list.value[marked + 1], g.StarterValue);  // the highest entry of that value
    }
}

// =====================================================================================
// Number extraction on its own.

// The fixed pattern with every white cell holding the same digit: each length gives equal numbers.
GridData uniformGrid(int digit) {
    GridData grid;
    for (int r = 1; r <= gridSize; ++r)
        for (int c = 1; c <= gridSize; ++c) grid(r, c) = digit;
    for (BlackSquare square : BlackSquareTable) grid(square.row, square.column) = 0;
    return grid;
}

TEST(NumberExtraction, EqualNumbersAllStayAndTheHighestOfTheStartersValueIsMarked) {
    struct Case {
        int starterValue;
        int markedEntry;  // 0: none
    } cases[] = {{111, 9}, {1111, 41}, {111111, 70}, {1111111, 78}, {222, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("starter " + std::to_string(c.starterValue));
        GameRun run;
        run.until([&] {
            run.game.Grid = uniformGrid(1);
            run.game.StarterValue = c.starterValue;
            extractNumbers(run.game);
        });
        const NumberListData& list = run.game.NumberList;
        ASSERT_EQ(list.count, 78);
        for (int i = 1; i <= 78; ++i) {
            int digits = i <= 9 ? 3 : i <= 41 ? 4 : i <= 64 ? 5 : i <= 70 ? 6 : 7;
            EXPECT_EQ(list.value[i], std::stoi(std::string(static_cast<std::size_t>(digits), '1'))) << "entry " << i;
        }
        std::vector<int> used(NumberListData::capacity + 1, 0);
        if (c.markedEntry) used[static_cast<std::size_t>(c.markedEntry)] = 1;
        EXPECT_EQ(usedFlags(list), used);
        EXPECT_EQ(run.console.events().trap(5), Trap::on);
    }
}

// A run longer than ten cells, which the fixed pattern never makes, gives the number of its first
// ten digits: on a board without black squares, whose bottom right corner holds 2s past them.
TEST(NumberExtraction, ARunsFirstTenDigitsMakeItsNumber) {
    GameRun run;
    run.until([&] {
        for (int r = 1; r <= gridSize; ++r)
            for (int c = 1; c <= gridSize; ++c) run.game.Grid(r, c) = r > 10 && c > 10 ? 2 : 1;
        extractNumbers(run.game);
    });
    const NumberListData& list = run.game.NumberList;
    ASSERT_EQ(list.count, 2 * gridSize);
    EXPECT_EQ(entries(list, 1, list.count), std::vector<int>(2 * gridSize, 1111111111));
}

// Before the sort the list holds the runs in the order they were found: at the example time row 1
// (black squares at columns 5, 6 and 11) gives 4777, 3198 and 1966, the last closed by the edge,
// with no entry for the gap between columns 5 and 6; row 15 ends with 935 at the edge, and column 1
// gives 4395, 4764 and 71816, the last closed by the bottom edge.
TEST(NumberExtraction, RunsAreTakenInReadingOrderAndTheEdgeClosesARun) {
    struct Case {
        int countAtStop;
        int firstEntry;
        std::vector<int> values;
    } cases[] = {{3, 1, {4777, 3198, 1966, 0}}, {42, 39, {935, 4395, 4764, 71816, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stopped at " + std::to_string(c.countAtStop) + " entries");
        StoppedRun run(exampleTime, [&](const GameRun& r) { return r.game.NumberList.count >= c.countAtStop; });
        const NumberListData& list = run.game.NumberList;
        EXPECT_EQ(list.count, c.countAtStop);
        EXPECT_EQ(entries(list, c.firstEntry, c.firstEntry + static_cast<int>(c.values.size()) - 1), c.values);
    }
}

// =====================================================================================
// Function keys during construction.

const std::string& printoutAtExampleTime() {
    static const std::string bytes = [] {
        std::ifstream in(std::string(NUMCROSS_FIXTURES) + "/printout-12.34.56.78.prn", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    return bytes;
}

TEST(ConstructionKeys, F5IsAnOrdinaryKeyUntilTheSortEndsAndPrintsFromThenOn) {
    ASSERT_FALSE(printoutAtExampleTime().empty());
    GameRun plain;  // the list cursor moved once, and nothing else
    plain.keys().at(1, down());
    plain.start();

    int sortChecks = 0;
    struct Case {
        const char* during;
        std::function<bool(const GameRun&)> condition;
        bool prints;
    } cases[] = {
        {"the across scan", [](const GameRun& run) { return run.game.NumberList.count >= 20; }, false},
        {"the down scan", [](const GameRun& run) { return run.game.NumberList.count >= 60; }, false},
        {"the sort", [&](const GameRun& run) { return sortUnderway(run) && ++sortChecks > 500; }, false},
        {"the marking of the starter", [](const GameRun& run) { return run.console.events().trap(5) == Trap::on; },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.during);
        GameRun run;
        run.keys().when([&] { return c.condition(run); }, F(5)).at(1, down());
        run.start();
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_FALSE(run.console.events().pending(5));
        EXPECT_EQ(run.printout(), c.prints ? printoutAtExampleTime() : "");
        // Either way the construction went on to the end, and play took the later key as usual.
        EXPECT_EQ(run.game.NumberList.used, plain.game.NumberList.used);
        EXPECT_EQ(run.game.pickedIndex, 2);
        expectScreen(run, plain.screen());
    }
}

TEST(ConstructionKeys, F1DuringTheSortLeavesTheListUnfinishedUnshownAndUnmarked) {
    int sortChecks = 0;
    GameRun run;
    run.keys().when([&] { return sortUnderway(run) && ++sortChecks > 1000; }, F(1)).at(5, F(5)).at(6, F(5));
    run.start();
    ASSERT_FALSE(run.exitStatus);
    ASSERT_EQ(run.text(3, 7, 8), "SOLUTION");
    const NumberListData& list = run.game.NumberList;
    EXPECT_EQ(list.count, 78);
    std::vector<int> values = entries(list, 1, 78);
    EXPECT_FALSE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(usedFlags(list), std::vector<int>(NumberListData::capacity + 1, 0));
    EXPECT_EQ(run.console.events().trap(5), Trap::off);
    EXPECT_TRUE(run.printout().empty());
    // The panel never came: the notices stay and the panel's rows that F1 leaves alone are empty.
    expectColoured(run, 20, 26, "SORTING NUMBERS", 21, 0);
    expectColoured(run, 21, 28, "PLEASE WAIT", 20, 0);
    for (int row = 4; row <= 23; ++row) {
        for (int column = 1; column <= (row <= 18 ? 3 : 15); ++column)
            EXPECT_EQ(run.cell(row, column), (Cell{' ', 15, 0})) << row << "," << column;
    }
}

}  // namespace
}  // namespace numcross::testing
