// SPDX-License-Identifier: MIT
// The answer MATCH: the digits on the board, the entry marked used, and a number fitting wherever
// its digits stand.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// "MATCH".

// What a matching placement leaves, checked in one place.
void expectMatch(Play& run, const Puzzle& p, int entry, int row, int column, bool across, const std::string& what,
                 bool lastAnswer = true) {
    SCOPED_TRACE(what);
    std::string digits = digitsOf(p.values[entry]);
    EXPECT_EQ(run.game.NumberList.used[entry], 1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // Grid cell (1, 1) is screen (4, 26), hence the + 3 and + 25. 1966 placed across from grid
        // (1, 12) must stand in screen row 4, columns 37 to 40.
        int r = row + (across ? 0 : static_cast<int>(i)) + 3, c = column + (across ? static_cast<int>(i) : 0) + 25;
        EXPECT_EQ(run.cell(r, c), (Cell{static_cast<unsigned char>(digits[i]), 14, 3})) << "digit " << i + 1;
    }
    Field f = fieldOfEntry(entry);
    // The number stays readable in the list panel; being used shows only in its colour, magenta.
    EXPECT_EQ(run.text(f.row, f.column, f.width), rightAligned(p.values[entry], f.width));
    for (int c = f.column; c < f.column + f.width; ++c) EXPECT_EQ(run.cell(f.row, c).foreground, 5) << "panel";
    // Callers pass false when a later answer still stands in row 24, as ALREADY USED does in the
    // test of two equal numbers.
    if (lastAnswer) {
        EXPECT_EQ(run.text(24, 1, 19), blanks19);  // "MATCH" went with the redraw
    }
}

TEST(Match, AcrossPrintsTheDigitsAndMarksTheEntryUsed) {
    // 1966, entry 17, is the across run of grid row 1, columns 12-15.
    Play run;
    // By the time play stops the message has been cleared, so it has to be caught by a watcher
    // while the play runs.
    MessageWatch watch("MATCH");
    bool markedBeforeTheClear = false;
    std::vector<std::pair<int, int>> cursors;
    // The watcher holds the locals above by reference, so they must live until go() has returned.
    run.watchers.push_back([&] {
        watch(run);
        if (watch.gone && !markedBeforeTheClear)
            markedBeforeTheClear = run.game.NumberList.used[17] == 1 && run.cell(20, 1).foreground == 5;
        // Records positions only from the moment the entry is marked used, and only when the
        // cursor has moved, so neighbouring elements always differ.
        if (run.game.NumberList.used[17] == 1 && (cursors.empty() || cursors.back() != run.cursor()))
            cursors.push_back(run.cursor());
        return false;
    });
    run.place(17, 1, 12, true);
    // Scripting already fixes the times of the keys, so this is the moment of the A that places
    // the number, taken before the play runs.
    double pressed = run.lastKeyAt;
    run.go();

    EXPECT_EQ(run.sounds(), matchTune);
    expectMatch(run, example(), 17, 1, 12, true, "1966 across");
    ASSERT_TRUE(watch.shown && watch.gone);
    for (const Cell& c : watch.textCells()) EXPECT_EQ(c.foreground * 16 + c.background, 14 * 16 + 3);  // yellow on cyan
    // Five letters and fourteen blanks: the message row is read 19 columns wide.
    EXPECT_EQ(watch.row, "MATCH" + std::string(14, ' '));
    // Screen columns count from 1 and the cells vector from 0. The blanks after the word must not
    // take on its cyan background.
    for (int column = 6; column <= 19; ++column) EXPECT_EQ(watch.cells[column - 1].background, 0) << column;
    EXPECT_NEAR(*watch.gone - pressed, 1.5, 0.005);  // the tune, then the redraw clears it
    EXPECT_TRUE(markedBeforeTheClear);
    // Only misses are counted, so a match leaves the count at 0 and the guess line blank.
    EXPECT_EQ(run.game.guessCount, 0);
    EXPECT_EQ(run.text(21, 28, 13), std::string(13, ' '));
    EXPECT_EQ(run.screen().foreground, 5);
    EXPECT_EQ(run.screen().background, 0);
    // Guards the index size() - 2 below, which would wrap round for a shorter list.
    ASSERT_GE(cursors.size(), 2u);
    // Grid (1, 12) is screen (1 + 3, 12 + 25).
    EXPECT_EQ(cursors[cursors.size() - 2], std::pair(4, 37));  // the placement cell
    // Entry 17 is in the first column, in row 4 + 16.
    EXPECT_EQ(cursors.back(), std::pair(20, 1));               // then the list slot
    // Only entry 17 changed colour; the starter stays magenta, the rest cyan.
    for (int i = 1; i <= 78; ++i) {
        Field f = fieldOfEntry(i);
        // Looks at the last column of the field: numbers are right-aligned, so a digit stands
        // there whatever their length.
        EXPECT_EQ(run.cell(f.row, f.column + f.width - 1).foreground, i == 17 || i == exampleStarterEntry ? 5 : 3) << i;
    }
}

TEST(Match, DownPrintsCellByCell) {
    // 136, entry 1, stands down in grid column 8, rows 1-3; 575, entry 5, down in column 15, rows 13-15.
    Play run;
    run.place(1, 1, 8, false).place(5, 13, 15, false).go();
    EXPECT_EQ(answersIn(run.sounds()), (Answers{"MATCH", "MATCH"}));
    expectMatch(run, example(), 1, 1, 8, false, "136 down");
    expectMatch(run, example(), 5, 13, 15, false, "575 down to the bottom edge");
    // Screen (7, 33) is grid (4, 8), the cell a fourth digit of 136 would have taken.
    EXPECT_EQ(run.cell(7, 33), (Cell{' ', 15, 14}));   // the black square (4, 8) below 136 is untouched
    EXPECT_EQ(run.cell(15, 40), (Cell{' ', 15, 14}));  // and the black square (12, 15) above 575
    // The slot of entry 5, the last one placed: row 4 + 4 in the first column.
    EXPECT_EQ(run.cursor(), std::pair(8, 1));
    EXPECT_EQ(run.game.guessCount, 0);
}

TEST(Match, ThePlacedDigitsStayWhenLaterNumbersArePlaced) {
    Play run;
    // All three are checked only after the last placement, so the digits and panel colours of the
    // first two must outlast the redraws that follow the later matches.
    run.place(17, 1, 12, true).place(1, 1, 8, false).place(6, 8, 1, true).go();
    EXPECT_EQ(answersIn(run.sounds()), (Answers{"MATCH", "MATCH", "MATCH"}));
    expectMatch(run, example(), 17, 1, 12, true, "1966");
    expectMatch(run, example(), 1, 1, 8, false, "136");
    expectMatch(run, example(), 6, 8, 1, true, "681");
}

// A number fits wherever its digits stand.

// A 3-digit number equal to the first three cells of a longer run (or, with middle, to three
// cells inside one), whose next cell is not the starter's.
std::optional<Placement> shortNumberOnLongerRun(const Puzzle& p, bool middle) {
    // Only entries 1 to 9 are tried, and the steps of three cells below hold only if their numbers
    // have three digits.
    for (int i = 1; i <= 9; ++i) {
        // The starter is used from the beginning, and picking it would be refused.
        if (i == p.starterIndex) continue;
        for (const GridRun& run : p.runs) {
            // A run needs a fourth cell beyond the three digits, and the starter's own run already
            // has its digits on the board.
            if (run.length < 4 || run == p.starterRun) continue;
            // Without middle only offset 0 is tried. With it, a run of length 5 gives offsets 1
            // and 2; the check below then drops 2, because 2 + 3 reaches the end of the run and
            // leaves no cell after the digits.
            for (int offset = middle ? 1 : 0; offset <= (middle ? run.length - 3 : 0); ++offset) {
                int r = run.row + (run.across ? 0 : offset), c = run.column + (run.across ? offset : 0);
                // The cell just past the third digit. It must not belong to the starter, or it
                // would show a digit where the test expects a blank.
                int nextR = run.across ? r : r + 3, nextC = run.across ? c + 3 : c;
                if (offset + 3 >= run.length || p.inStarterRun(nextR, nextC)) continue;
                if (fitsAt(p.grid, p.values[i], r, c, run.across)) return Placement{i, r, c, run.across};
            }
        }
    }
    return std::nullopt;
}

void expectShortMatch(bool middle) {
    std::optional<Placement> found;
    // The predicate leaves its placement in found, so the place and the puzzle it was found in are
    // used together.
    auto puzzle = findPuzzle([&](const Puzzle& p) { return (found = shortNumberOnLongerRun(p, middle)).has_value(); });
    // A failed ASSERT returns from this helper only, which is enough because both callers do
    // nothing after it.
    ASSERT_TRUE(puzzle) << "no time of day found";
    const Placement& at = *found;
    SCOPED_TRACE(timeText(puzzle->time) + ": " + digitsOf(puzzle->values[at.entry]) +
                 (at.across ? " across" : " down") + " at grid " + std::to_string(at.row) + ", " +
                 std::to_string(at.column));
    // The play must run at the time that was found; at another time the entry and place need not
    // belong to the puzzle.
    Play run(puzzle->time);
    run.place(at.entry, at.row, at.column, at.across).go();
    EXPECT_EQ(answersIn(run.sounds()), Answers{"MATCH"});
    expectMatch(run, *puzzle, at.entry, at.row, at.column, at.across, "the three digits");
    // Three cells on from the start, in the direction of the placement.
    int r = at.row + (at.across ? 0 : 3), c = at.column + (at.across ? 3 : 0);
    EXPECT_EQ(run.cell(r + 3, c + 25), (Cell{' ', 0, 3})) << "the fourth cell stays blank";
    EXPECT_EQ(run.game.guessCount, 0);
}

TEST(Match, AThreeDigitNumberOnTheFirstCellsOfALongerRun) { expectShortMatch(false); }
TEST(Match, AThreeDigitNumberInTheMiddleOfALongerRun) { expectShortMatch(true); }

// A number read only from runs of one direction that fits somewhere in the other.
std::optional<Placement> numberInTheOtherDirection(const Puzzle& p, bool fromAcross) {
    for (int i = 1; i <= 78; ++i) {
        if (i == p.starterIndex) continue;
        // The same number may be read from several runs, so both directions are gathered before
        // the entry is judged.
        bool readAcross = false, readDown = false;
        for (const GridRun& run : p.runs) {
            if (run.value != p.values[i]) continue;
            (run.across ? readAcross : readDown) = true;
        }
        // Keeps an entry only if it was read in the wanted direction and not in the other. With
        // fromAcross true, readAcross must be true and readDown false; with false, the reverse.
        if (readAcross != fromAcross || readDown == fromAcross) continue;
        // Tries every cell of the 15 by 15 grid as a starting point and takes the first fit.
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 15; ++c)
                if (fitsAt(p.grid, p.values[i], r, c, !fromAcross)) return Placement{i, r, c, !fromAcross};
    }
    return std::nullopt;
}

TEST(Match, InTheOtherDirectionThanTheNumberWasReadFrom) {
    for (bool fromAcross : {true, false}) {
        std::optional<Placement> found;
        auto puzzle =
            findPuzzle([&](const Puzzle& p) { return (found = numberInTheOtherDirection(p, fromAcross)).has_value(); });
        ASSERT_TRUE(puzzle) << "no time of day found";
        const Placement& at = *found;
        SCOPED_TRACE(timeText(puzzle->time) + ": " + digitsOf(puzzle->values[at.entry]) + ", read " +
                     (fromAcross ? "across" : "down") + ", placed at grid " + std::to_string(at.row) + ", " +
                     std::to_string(at.column));
        Play run(puzzle->time);
        run.place(at.entry, at.row, at.column, at.across).go();
        EXPECT_EQ(answersIn(run.sounds()), Answers{"MATCH"});
        expectMatch(run, *puzzle, at.entry, at.row, at.column, at.across, "the other direction");
    }
}

TEST(Match, TwoEqualNumbersAreBothPlacedOnTheSameCells) {
    int first = 0;
    auto puzzle = findPuzzle([&](const Puzzle& p) {
        // Stops at 77 because the entry after i is read too. Equal numbers are looked for only as
        // neighbours in the list.
        for (int i = 1; i < 78; ++i) {
            // The starter's number is left out, since one of its twins would be used from the
            // start.
            if (p.values[i] == p.values[i + 1] && p.values[i] != p.starterRun.value) {
                first = i;
                return true;
            }
        }
        return false;
    });
    ASSERT_TRUE(puzzle) << "no time of day found";
    const Puzzle& p = *puzzle;
    std::vector<GridRun> places = p.placesOf(p.values[first]);
    // The script below needs places[1], and with exactly two places each of the equal numbers has
    // a run of its own.
    ASSERT_EQ(places.size(), 2u);
    SCOPED_TRACE(timeText(p.time) + ": " + digitsOf(p.values[first]) + " twice");
    Play run(p.time);
    // The second twin matches on the cells the first has filled, because the same digits already
    // stand there. That uses it up, so picking it again for the other run is refused.
    run.place(first, places[0]).place(first + 1, places[0]).place(first + 1, places[1]).go();
    EXPECT_EQ(answersIn(run.sounds()), (Answers{"MATCH", "MATCH", "ALREADY USED"}));
    expectMatch(run, p, first, places[0].row, places[0].column, places[0].across, "the first", false);
    expectMatch(run, p, first + 1, places[0].row, places[0].column, places[0].across, "the second, on the same cells",
                false);
    EXPECT_EQ(run.text(24, 1, 12), "ALREADY USED");  // the other run's cells need no third number
    EXPECT_EQ(run.game.guessCount, 0);
}

TEST(Match, TheLowerTwinOfTheStarterCanStillBePlaced) {
    auto puzzle = findPuzzle(
        [](const Puzzle& p) { return p.starterIndex > 1 && p.values[p.starterIndex - 1] == p.starterRun.value; },
        20000);
    // Such a puzzle may be missing from the times searched, so this test is skipped where the
    // other searches fail.
    if (!puzzle) GTEST_SKIP() << "no time of day with a twin of the starter among those searched";
    const Puzzle& p = *puzzle;
    SCOPED_TRACE(timeText(p.time));
    EXPECT_EQ(p.gameList.used[p.starterIndex], 1);
    // Of the two equal entries the starter is the later one, which leaves the entry before it free
    // to be picked.
    EXPECT_EQ(p.gameList.used[p.starterIndex - 1], 0);
    Play run(p.time);
    run.place(p.starterIndex - 1, p.starterRun).go();  // on the starter's own cells
    EXPECT_EQ(answersIn(run.sounds()), Answers{"MATCH"});
    expectMatch(run, p, p.starterIndex - 1, p.starterRun.row, p.starterRun.column, false, "the twin");
}

}  // namespace
}  // namespace numcross::testing
