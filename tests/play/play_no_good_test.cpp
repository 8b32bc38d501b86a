// SPDX-License-Identifier: MIT
// The answer NO GOOD: its message, tune, idle count and guess line, and every way a number can
// fail to fit.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// "NO GOOD".

TEST(NoGood, AcrossStaysForTheTuneAndTheIdleCountThenCountsAGuess) {
    Play run;
    MessageWatch watch("NO GOOD");
    run.watchers.push_back([&] { return watch(run); });
    run.pick(1).press(key('A'));  // 136 across on grid (1, 1), which holds 4
    double pressed = run.lastKeyAt;
    run.go();

    EXPECT_EQ(run.sounds(), noGoodTune);
    ASSERT_TRUE(watch.shown && watch.gone);
    EXPECT_NEAR(*watch.shown, pressed, 1e-9);
    // The tune, 1.5 s, then 2000 steps of 0.5 ms on the virtual clock.
    EXPECT_NEAR(*watch.gone - pressed, 2.5, 0.01);
    EXPECT_EQ(watch.row, "NO GOOD" + std::string(12, ' '));
    for (const Cell& c : watch.textCells()) EXPECT_EQ(c.foreground * 16 + c.background, 4 * 16);  // red on black

    EXPECT_EQ(run.game.guessCount, 1);
    EXPECT_EQ(run.text(21, 28, 13), "GUESSES= 1   ");
    for (int column = 28; column <= 38; ++column) EXPECT_EQ(run.cell(21, column).foreground, 4) << column;
    EXPECT_EQ(run.text(24, 1, 19), blanks19);
    EXPECT_EQ(run.cursor(), std::pair(4, 1));  // back on the list slot
    EXPECT_EQ(run.game.NumberList.used, example().gameList.used);
    EXPECT_EQ(run.cell(4, 26), (Cell{' ', 0, 3}));  // nothing written on the board
}

TEST(NoGood, AFunctionKeyDuringTheIdleCountIsServicedAtOnceAndThePauseRunsOn) {
    Play run;
    MessageWatch watch("NO GOOD");
    std::optional<double> printedAt;
    run.watchers.push_back([&] {
        if (!printedAt && !run.printout().empty()) printedAt = run.now();
        return watch(run);
    });
    run.pick(1).press(key('A'));
    double pressed = run.lastKeyAt;
    run.pressDuring(2.0, F(5));  // half way through the idle count
    run.go();

    ASSERT_TRUE(printedAt && watch.gone);
    EXPECT_NEAR(*printedAt - pressed, 2.0, 1e-6);
    EXPECT_NEAR(*watch.gone - pressed, 2.5, 1e-6);
    EXPECT_EQ(printedLines(run.printout()), 100);
}

TEST(NoGood, DownIsClearedAsSoonAsTheTuneHasPlayed) {
    Play run;
    MessageWatch watch("NO GOOD");
    run.watchers.push_back([&] { return watch(run); });
    run.pick(1).press(key('D'));
    double pressed = run.lastKeyAt;
    run.go();
    EXPECT_EQ(run.sounds(), noGoodTune);
    ASSERT_TRUE(watch.shown && watch.gone);
    EXPECT_NEAR(*watch.gone - pressed, 1.5, 0.005);
    EXPECT_EQ(run.game.guessCount, 1);
    EXPECT_EQ(run.text(21, 28, 11), "GUESSES= 1 ");
    EXPECT_EQ(run.cursor(), std::pair(4, 1));
}

TEST(NoGood, TheScreenCursorGoesBackToThePlacementCellBeforeTheList) {
    Play run;
    std::vector<std::pair<int, int>> cursors;
    run.watchers.push_back([&] {
        if (run.game.guessCount == 1 && (cursors.empty() || cursors.back() != run.cursor()))
            cursors.push_back(run.cursor());
        return false;
    });
    run.pick(2).toCell(3, 2).press(key('D')).go();
    ASSERT_EQ(run.game.guessCount, 1);
    ASSERT_GE(cursors.size(), 2u);
    EXPECT_EQ(cursors[cursors.size() - 2], std::pair(6, 27));
    EXPECT_EQ(cursors.back(), std::pair(5, 1));
}

TEST(NoGood, IsMagentaOnceAlreadyUsedHasBeenShown) {
    Play run;
    MessageWatch watch("NO GOOD");
    run.watchers.push_back([&] { return watch(run); });
    run.pick(exampleStarterEntry).toEntry(1).press(key('N')).press(key('A')).go();
    EXPECT_EQ(answersIn(run.sounds()), (Answers{"ALREADY USED", "NO GOOD"}));
    ASSERT_EQ(watch.cells.size(), 19u);
    for (const Cell& c : watch.textCells()) EXPECT_EQ(c.foreground * 16 + c.background, 5 * 16);
    for (int column = 28; column <= 38; ++column) EXPECT_EQ(run.cell(21, column).foreground, 5) << column;
}

TEST(NoGood, TheGuessLineGrowsWithTheCount) {
    Play run;
    for (int miss = 0; miss < 10; ++miss) run.pick(1).press(key(miss % 2 ? 'A' : 'D'));
    run.go();
    EXPECT_EQ(run.game.guessCount, 10);
    EXPECT_EQ(answersIn(run.sounds()), Answers(10, "NO GOOD"));
    EXPECT_EQ(run.text(21, 28, 13), "GUESSES= 10  ");

    Play one;
    one.pick(1).press(key('D')).go();
    EXPECT_EQ(one.text(21, 28, 13), "GUESSES= 1   ");
}

// Sets guessCount once the clock reaches a time: a run that has missed that often already.
void setGuessCountAt(Play& run, double time, int count) {
    run.watchers.push_back([&run, time, count, done = false]() mutable {
        if (!done && run.now() >= time) {
            run.game.guessCount = count;
            done = true;
        }
        return false;
    });
}

TEST(NoGood, ACountOfNineHundredNinetyNineStillFitsBeforeColumnForty) {
    Play run;
    run.pick(1);
    setGuessCountAt(run, run.nextKeyAt - 0.01, 998);
    run.press(key('A')).go();
    EXPECT_EQ(run.game.guessCount, 999);
    EXPECT_EQ(run.text(21, 28, 13), "GUESSES= 999 ");
}

TEST(NoGood, ACountOfAThousandNoLongerFitsAndGoesToTheNextRow) {
    Play run;
    run.pick(1);
    setGuessCountAt(run, run.nextKeyAt - 0.01, 999);
    run.press(key('A')).go();
    EXPECT_EQ(run.game.guessCount, 1000);
    EXPECT_EQ(run.text(21, 28, 13), "GUESSES=     ");
    EXPECT_EQ(run.text(22, 1, 6), " 1000 ");
    EXPECT_EQ(run.cursor(), std::pair(4, 1));
}

// Where a number does not fit.

TEST(NoGood, BlackSquaresBoardEdgesAndRunsPastTheEdge) {
    const Puzzle& p = example();
    struct Case {
        int entry, row, column;
        bool across;
        std::string what;
    };
    std::vector<Case> cases = {
        {1, 1, 5, true, "136 across on the black square (1, 5)"},
        {1, 1, 5, false, "136 down on the black square (1, 5)"},
        {78, 15, 12, true, "the longest number on the black square (15, 12)"},
    };
    // From column 40 and row 18, with a number whose first digit is the edge cell's.
    for (int r = 1; r <= 15; ++r) {
        for (int i = 1; i <= 78 && p.grid(r, 15) != 0; ++i) {
            if (i != p.starterIndex && digitsOf(p.values[i])[0] - '0' == p.grid(r, 15)) {
                cases.push_back({i, r, 15, true, "across from column 40, row " + std::to_string(r + 3)});
                break;
            }
        }
    }
    for (int c = 1; c <= 15; ++c) {
        for (int i = 1; i <= 78 && p.grid(15, c) != 0; ++i) {
            if (i != p.starterIndex && digitsOf(p.values[i])[0] - '0' == p.grid(15, c)) {
                cases.push_back({i, 15, c, false, "down from row 18, column " + std::to_string(c + 25)});
                break;
            }
        }
    }
    // Numbers of the example puzzle whose digits on the board all agree but which would run past
    // the edge: every such place of every number but the starter's.
    struct PastTheEdge {
        int entry, row, column;
        bool across;
        int onBoard;  // digits that stand on the board
    };
    const PastTheEdge pastTheEdge[] = {
        {5, 14, 8, false, 2},   {6, 5, 14, true, 2},    {7, 2, 14, true, 2},   {14, 14, 1, false, 2},
        {15, 14, 1, false, 2},  {31, 14, 2, false, 2},  {32, 14, 2, false, 2}, {33, 3, 14, true, 2},
        {34, 14, 14, false, 2}, {36, 14, 3, false, 2},  {46, 13, 14, true, 2}, {48, 14, 9, false, 2},
        {49, 14, 4, false, 2},  {53, 5, 14, true, 2},   {54, 5, 14, true, 2},  {56, 3, 13, true, 3},
        {57, 14, 14, true, 2},  {58, 14, 14, true, 2},  {60, 2, 14, true, 2},  {69, 3, 14, true, 2},
        {70, 10, 14, true, 2},  {70, 14, 15, false, 2}, {73, 14, 4, false, 2}, {76, 14, 3, false, 2},
        {77, 2, 14, true, 2},
    };
    for (const PastTheEdge& e : pastTheEdge) {
        std::string digits = digitsOf(p.values[e.entry]);
        int length = static_cast<int>(digits.size());
        SCOPED_TRACE(digits);
        ASSERT_EQ((e.across ? e.column : e.row) + e.onBoard - 1, 15) << "the table's place ends at the edge";
        ASSERT_LT(e.onBoard, length);
        for (int k = 0; k < e.onBoard; ++k)
            ASSERT_EQ(p.grid(e.across ? e.row : e.row + k, e.across ? e.column + k : e.column), digits[k] - '0');
        cases.push_back({e.entry, e.row, e.column, e.across,
                         digits + (e.across ? " across" : " down") + " with " + std::to_string(e.onBoard) +
                             " digits on the board and " + std::to_string(length - e.onBoard) + " past it"});
    }
    ASSERT_GE(cases.size(), 20u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(fitsAt(p.grid, p.values[c.entry], c.row, c.column, c.across));
        Play run;
        run.place(c.entry, c.row, c.column, c.across).go();
        EXPECT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
        EXPECT_EQ(run.game.guessCount, 1);
        EXPECT_EQ(run.game.NumberList.used, p.gameList.used);
        // The board is as it was at the start.
        for (int r = 1; r <= 15; ++r) {
            for (int col = 1; col <= 15; ++col) {
                Cell expected = p.grid(r, col) == 0      ? Cell{' ', 15, 14}
                                : p.inStarterRun(r, col) ? Cell{static_cast<unsigned char>('0' + p.grid(r, col)), 14, 3}
                                                         : Cell{' ', 0, 3};
                ASSERT_EQ(run.cell(r + 3, col + 25), expected) << "grid cell " << r << ", " << col;
            }
        }
    }
}

// Numbers that agree with the white cells they would cover in all digits but one, at the first, a
// middle or the last position of the number, across and down, in the puzzle of 00:00:45.13.
TEST(NoGood, EveryDigitCountsTheFirstAMiddleAndTheLast) {
    constexpr TimeOfDay time{0, 0, 45, 13};
    struct Case {
        const char* wrongDigit;
        int wrongAt;  // -1 for the last digit
        Placement at;
    };
    const Case cases[] = {
        {"the first", 0, {1, 1, 1, true}}, {"the first", 0, {1, 2, 12, false}}, {"a middle", 1, {2, 6, 8, true}},
        {"a middle", 1, {1, 7, 8, false}}, {"the last", -1, {1, 14, 7, true}},  {"the last", -1, {1, 1, 4, false}},
    };
    Puzzle puzzle = puzzleAt(time);
    for (const Case& c : cases) {
        const Placement& at = c.at;
        std::string digits = digitsOf(puzzle.values[at.entry]);
        int length = static_cast<int>(digits.size());
        SCOPED_TRACE(timeText(time) + ": " + digits + (at.across ? " across" : " down") + " at grid " +
                     std::to_string(at.row) + ", " + std::to_string(at.column) + ", wrong in " + c.wrongDigit +
                     " digit");
        ASSERT_NE(at.entry, puzzle.starterIndex);
        int wrongAt = c.wrongAt < 0 ? length - 1 : c.wrongAt;
        for (int k = 0; k < length; ++k) {
            int cell = cellOf(puzzle.grid, at.across ? at.row : at.row + k, at.across ? at.column + k : at.column);
            ASSERT_NE(cell, 0) << "digit " << k + 1 << " off the board or on a black square";
            ASSERT_EQ(cell == digits[k] - '0', k != wrongAt) << "digit " << k + 1;
        }
        Play run(time);
        run.place(at.entry, at.row, at.column, at.across).go();
        EXPECT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
        EXPECT_EQ(run.game.guessCount, 1);
        EXPECT_EQ(run.game.NumberList.used[at.entry], 0);
        EXPECT_EQ(run.cell(at.row + 3, at.column + 25).character, ' ');
    }
}

// Cell (r, 16) does not exist. Were it read anyway, the game's Grid would give the cell that
// follows row r in memory, column 0 of row r + 1, which the game never uses: the test puts the
// number's last digit there, so that only a fit check that stays inside the Grid says NO GOOD.
TEST(NoGood, ANumberRunningPastTheRowsEndIsNoGoodWhateverLiesBeyondIt) {
    auto onePastTheEdge = [](const Puzzle& p) -> std::optional<Placement> {
        for (int i = 1; i <= 78; ++i) {
            if (i == p.starterIndex) continue;
            std::string digits = digitsOf(p.values[i]);
            int length = static_cast<int>(digits.size()), start = 17 - length;
            for (int r = 1; r <= 14; ++r) {
                bool agree = true;
                for (int k = 0; k + 1 < length; ++k) agree = agree && p.grid(r, start + k) == digits[k] - '0';
                if (agree) return Placement{i, r, start, true};
            }
        }
        return std::nullopt;
    };
    std::optional<Placement> found;
    auto puzzle = findPuzzle([&](const Puzzle& p) { return (found = onePastTheEdge(p)).has_value(); });
    ASSERT_TRUE(puzzle);
    const Placement& at = *found;
    std::string digits = digitsOf(puzzle->values[at.entry]);
    SCOPED_TRACE(timeText(puzzle->time) + ": " + digits + " across at grid " + std::to_string(at.row) + ", " +
                 std::to_string(at.column));
    Play run(puzzle->time);
    run.pick(at.entry).toCell(at.row, at.column);
    run.watchers.push_back([&run, &at, &digits, time = run.nextKeyAt - 0.01] {
        if (run.now() >= time) run.game.Grid(at.row + 1, 0) = digits.back() - '0';
        return false;
    });
    run.press(key('A')).go();
    EXPECT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
    EXPECT_EQ(run.game.guessCount, 1);
    EXPECT_EQ(run.game.NumberList.used[at.entry], 0);
    for (int c = at.column; c <= 15; ++c) EXPECT_EQ(run.cell(at.row + 3, c + 25), (Cell{' ', 0, 3}));
}

}  // namespace
}  // namespace numcross::testing
