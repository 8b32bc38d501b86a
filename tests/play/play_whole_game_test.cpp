// SPDX-License-Identifier: MIT
// Whole games: every number placed, found by the tests' own scan and reached by the arrows.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// Whole games: every number placed, found by the test's own scan and reached by the arrows.

struct WholeGame {
    int misses = 0;
    int cancels = 0;
    int placements = 0;
};

// Picks and places every unused entry in a shuffled order; every seventh entry is first tried
// where it does not fit, and every eleventh picked and given up once.
WholeGame playWholeGame(Play& run, const Puzzle& p, unsigned seed) {
    WholeGame game;
    std::map<int, std::vector<GridRun>> free;  // value -> runs not yet used for it
    for (const GridRun& r : p.runs)
        if (!(r == p.starterRun)) free[r.value].push_back(r);
    std::vector<int> order;
    for (int i = 1; i <= p.count(); ++i)
        if (i != p.starterIndex) order.push_back(i);
    std::mt19937 random(seed);
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t n = 0; n < order.size(); ++n) {
        int entry = order[n];
        std::vector<GridRun>& runs = free[p.values[entry]];
        EXPECT_FALSE(runs.empty()) << "entry " << entry;
        if (runs.empty()) continue;
        GridRun target = runs.back();
        runs.pop_back();
        if (n % 7 == 3) {
            // A miss: the other direction from the run's first cell, or one cell further on.
            Placement miss{entry, target.row, target.column, !target.across};
            if (fitsAt(p.grid, p.values[entry], miss.row, miss.column, miss.across))
                miss = {entry, target.row + (target.across ? 0 : 1), target.column + (target.across ? 1 : 0),
                        target.across};
            EXPECT_FALSE(fitsAt(p.grid, p.values[entry], miss.row, miss.column, miss.across));
            run.place(entry, miss.row, miss.column, miss.across);
            ++game.misses;
        }
        if (n % 11 == 5) {
            run.pick(entry).toCell(target.row, target.column).press(key('n'));
            ++game.cancels;
        }
        run.pick(entry)
            .toCell(target.row, target.column)
            .press(key(target.across ? (n % 2 ? 'A' : 'a') : (n % 2 ? 'D' : 'd')));
        ++game.placements;
    }
    return game;
}

void expectSolvedBoard(const GameRun& run, const Puzzle& p) {
    for (int r = 1; r <= 15; ++r) {
        for (int c = 1; c <= 15; ++c) {
            Cell expected =
                p.grid(r, c) == 0 ? Cell{' ', 15, 14} : Cell{static_cast<unsigned char>('0' + p.grid(r, c)), 14, 3};
            ASSERT_EQ(run.cell(r + 3, c + 25), expected) << "grid cell " << r << ", " << c;
        }
    }
}

TEST(WholeGame, EveryNumberPlacedByTheArrowsFillsTheBoard) {
    for (TimeOfDay time : {exampleTime, TimeOfDay{7, 5, 3, 1}, TimeOfDay{21, 0, 17, 42}}) {
        Puzzle p = puzzleAt(time);
        SCOPED_TRACE(timeText(time));
        Play run(time);
        WholeGame game = playWholeGame(run, p, 17);
        Slot last = run.list;
        run.go();
        ASSERT_EQ(run.keys().left(), 0u);
        EXPECT_FALSE(run.exitStatus);

        for (int i = 1; i <= 78; ++i) EXPECT_EQ(run.game.NumberList.used[i], 1) << "entry " << i;
        expectSolvedBoard(run, p);
        EXPECT_EQ(game.placements, 77);
        EXPECT_GT(game.cancels, 0);
        EXPECT_GT(game.misses, 5);
        EXPECT_EQ(run.game.guessCount, game.misses);
        EXPECT_EQ(run.text(21, 28, 13), guessLine(game.misses));
        std::vector<std::string> heard = answersIn(run.sounds());
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "MATCH"), 77);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "NO GOOD"), game.misses);
        EXPECT_EQ(static_cast<int>(heard.size()), 77 + game.misses);
        for (int i = 1; i <= 78; ++i) {
            Field f = fieldOfEntry(i);
            EXPECT_EQ(run.text(f.row, f.column, f.width), rightAligned(p.values[i], f.width));
            for (int c = f.column; c < f.column + f.width; ++c)
                EXPECT_EQ(run.cell(f.row, c).foreground, 5) << "entry " << i;
        }
        // No word of completion: the message line is blank and play waits in the list.
        EXPECT_EQ(run.text(24, 1, 21), std::string(21, ' '));
        EXPECT_EQ(run.cursor(), std::pair(last.row, last.column));
        EXPECT_EQ(run.game.listCursorRow, last.row);
        EXPECT_EQ(run.game.listCursorCol, last.column);
    }
}

TEST(WholeGame, WithEverythingUsedEveryPickAnswersAlreadyUsedAndPlayGoesOn) {
    const Puzzle& p = example();
    Play done;
    playWholeGame(done, p, 5);
    done.go();
    PlayState finished = stateOf(done);

    Play run;
    playWholeGame(run, p, 5);
    run.press(key('N'))
        .toEntry(1)
        .press(key('N'))
        .toEntry(78)
        .press(key('n'))
        .toEntry(exampleStarterEntry)
        .press(key('N'));
    run.press(key('N')).press(key('A')).press(key('D'));
    run.go();
    std::vector<std::string> heard = answersIn(run.sounds());
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(Answers(heard.end() - 5, heard.end()), Answers(5, "ALREADY USED"));
    EXPECT_EQ(run.text(24, 1, 19), "ALREADY USED       ");
    EXPECT_EQ(run.game.guessCount, finished.guessCount);
    expectSolvedBoard(run, p);
    // Apart from the message line and the readout the screen is as it was when the last number went in.
    Screen expected = finished.screen;
    for (int column = 1; column <= 19; ++column) expected.at(24, column) = run.cell(24, column);
    for (int column = 31; column <= 37; ++column) expected.at(20, column) = run.cell(20, column);
    expected.cursorRow = run.screen().cursorRow;
    expected.cursorColumn = run.screen().cursorColumn;
    expected.foreground = run.screen().foreground;
    expectSameScreen(run.screen(), expected, "after picks of used entries");
    EXPECT_EQ(run.cursor(), std::pair(11, 6));
}

}  // namespace
}  // namespace numcross::testing
