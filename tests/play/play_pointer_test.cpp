// SPDX-License-Identifier: MIT
// Play by pointer: a click on a cell of the screen ends in the state the game's own keys give,
// compared run against run: one that clicks, one that types the keys the test's move table gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "play_harness.h"

namespace numcross::testing {
namespace {

using Script = std::function<void(Play&)>;

// What the two runs are compared on. The exit status and the printout stand beside the state
// because a click may quit or print, and the answers because it may set off a message and its
// tune.
struct Outcome {
    PlayState state;
    std::optional<int> exitStatus;
    std::string printout;
    Answers answers;
};

// Each script gets a fresh Play, so nothing carries over from one run to the next. A script only
// lines up its input; the run starts here with go(), after the script has returned. The values in
// the return follow the order of Outcome's fields.
Outcome played(const Script& script) {
    Play run;
    script(run);
    run.go();
    return {stateOf(run), run.exitStatus, run.printout(), answersIn(run.sounds())};
}

// The first script clicks and the second types what the click should amount to. The checks do not
// stop the test, so a loop goes on after a difference, and the text in what tells which case it
// was.
void expectSame(const Script& clicks, const Script& keys, const std::string& what) {
    Outcome clicked = played(clicks), typed = played(keys);
    expectSameState(clicked.state, typed.state, what);
    EXPECT_EQ(clicked.exitStatus, typed.exitStatus) << what;
    EXPECT_EQ(clicked.printout, typed.printout) << what;
    EXPECT_EQ(clicked.answers, typed.answers) << what;
}

std::string where(int row, int column) { return "row " + std::to_string(row) + ", column " + std::to_string(column); }

// An entry of the example's list that is not yet used, for a pick.
constexpr int freeEntry = 5;
// The starter's entry counts as used from the start. A pick of it would be refused, and the tests
// that need a picked number would never reach the board.
static_assert(freeEntry != exampleStarterEntry);

// ---- The number list: every entry of every panel column, at both ends of its field ----

TEST(PointerList, AClickOnAnUnplacedNumberPicksItAsItsCursorKeysAndNDo) {
    // Starting near both ends of the list makes the way to an entry lead forwards in some cases
    // and backwards in others. When from and entry are the same, the click has no way to go and
    // must still pick.
    for (int from : {1, 70}) {
        for (int entry = 1; entry <= 78; ++entry) {
            if (entry == exampleStarterEntry) continue;
            Field field = fieldOfEntry(entry);
            // The first and the last column of the field, both inclusive: a field of width 4 at
            // column 6 would be clicked at columns 6 and 9.
            for (int column : {field.column, field.column + field.width - 1}) {
                expectSame([&](Play& run) { run.toEntry(from).press(clickAt(field.row, column)); },
                           [&](Play& run) { run.toEntry(from).toEntry(entry).press(key('N')); },
                           "from entry " + std::to_string(from) + ", entry " + std::to_string(entry) + " at " +
                               where(field.row, column));
            }
        }
    }
}

TEST(PointerList, AClickOnAPlacedNumberOnlyMovesTheListCursorThere) {
    // The starter's entry is placed from the start; from another entry and from its own, no
    // ALREADY USED is asked for.
    Field field = fieldOfEntry(exampleStarterEntry);
    // The typed run ends without N, so a click that also tried to pick would show up as an extra
    // answer. Starting from the starter's own entry, the click must change nothing at all.
    for (int from : {1, exampleStarterEntry}) {
        expectSame([&](Play& run) { run.toEntry(from).press(clickAt(field.row, field.column)); },
                   [&](Play& run) { run.toEntry(from).toEntry(exampleStarterEntry); },
                   "from entry " + std::to_string(from));
    }
}

// ---- The board while a number is picked ----

TEST(PointerBoard, AClickOnABoardCellMovesThePlacementCursorThere) {
    const Puzzle& p = example();
    int blackRow = 0, blackColumn = 0;
    // Finds the first black square, a 0 in the grid, outside row 1 and column 1, so that the way
    // from the top left cell needs steps both down and right. Both loops end as soon as blackRow
    // is set.
    for (int r = 1; r <= gridSize && blackRow == 0; ++r)
        for (int c = 1; c <= gridSize && blackRow == 0; ++c)
            if (p.grid(r, c) == 0 && r > 1 && c > 1) blackRow = r, blackColumn = c;
    // Without a black square the pair would stay 0, 0, and the click would land at screen (3, 25),
    // off the board.
    ASSERT_NE(blackRow, 0);
    // Grid coordinates from 1 to 15. Within this test the name hides the Cell used elsewhere for a
    // character and its colours.
    struct Cell {
        int row, column;
    };
    const Cell cells[] = {{1, 1}, {1, 15}, {15, 1}, {15, 15}, {8, 7}, {blackRow, blackColumn}};
    for (Cell cell : cells) {
        // From opposite corners, so that moves in all four directions occur. Where the target is
        // the starting corner itself, the click must leave the cursor in place.
        for (Cell from : {Cell{1, 1}, Cell{15, 15}}) {
            auto screenRow = cell.row + 3, screenColumn = cell.column + 25;
            expectSame(
                [&](Play& run) {
                    run.pick(freeEntry).toCell(from.row, from.column).press(clickAt(screenRow, screenColumn));
                },
                [&](Play& run) {
                    run.pick(freeEntry).toCell(from.row, from.column);
                    // At most one row loop and one column loop run for a target. Grid (8, 7) takes
                    // 7 downs and 6 rights from (1, 1), but 7 ups and 8 lefts from (15, 15).
                    for (int r = from.row; r < cell.row; ++r) run.press(down());
                    for (int r = from.row; r > cell.row; --r) run.press(up());
                    for (int c = from.column; c < cell.column; ++c) run.press(right());
                    for (int c = from.column; c > cell.column; --c) run.press(left());
                },
                "grid cell " + std::to_string(cell.row) + "," + std::to_string(cell.column) + " from " +
                    std::to_string(from.row) + "," + std::to_string(from.column));
        }
    }
}

TEST(PointerBoard, PickedAClickOnThePickedEntryGivesThePickUpAndOneOffTheBoardDoesNothing) {
    Field picked = fieldOfEntry(freeEntry);
    expectSame([&](Play& run) { run.pick(freeEntry).toCell(3, 3).press(clickAt(picked.row, picked.column + 1)); },
               [&](Play& run) { run.pick(freeEntry).toCell(3, 3).press(key('N')); }, "the picked entry");
    // Just off each edge of the board, the readout, the message line.
    const std::pair<int, int> nowhere[] = {{3, 26}, {19, 26}, {10, 25}, {3, 40}, {19, 40}, {20, 31}, {24, 5}};
    for (auto [row, column] : nowhere) {
        // The typed run merely stops at grid (3, 3) with the number still picked, so a click that
        // moved the cursor or gave the pick up would make a difference.
        expectSame([&](Play& run) { run.pick(freeEntry).toCell(3, 3).press(clickAt(row, column)); },
                   [&](Play& run) { run.pick(freeEntry).toCell(3, 3); }, "picked, " + where(row, column));
    }
}

TEST(PointerBoard, PickedAClickOnAnotherNumberGivesThePickUpAndPicksThatOne) {
    for (int other : {freeEntry + 1, 1, 78}) {
        Field field = fieldOfEntry(other);
        // The order of the keys matters: the first N returns them to the list, since arrows would
        // otherwise move the placement cursor, and the last N picks the other number.
        expectSame([&](Play& run) { run.pick(freeEntry).toCell(3, 3).press(clickAt(field.row, field.column)); },
                   [&](Play& run) { run.pick(freeEntry).toCell(3, 3).press(key('N')).toEntry(other).press(key('N')); },
                   "entry " + std::to_string(other));
    }
    // A placed one is only gone to.
    Field starter = fieldOfEntry(exampleStarterEntry);
    // No second N is typed here, because on a used entry it would bring ALREADY USED.
    expectSame([&](Play& run) { run.pick(freeEntry).press(clickAt(starter.row, starter.column)); },
               [&](Play& run) { run.pick(freeEntry).press(key('N')).toEntry(exampleStarterEntry); }, "the starter");
}

TEST(PointerBoard, NotPickedAClickOnTheBoardDoesNothing) {
    // Two opposite corners of the board and a cell inside it. Without a pick the arrows belong to
    // the list, so a click turned into board moves would carry the list cursor away from entry 9.
    for (auto [row, column] : {std::pair(4, 26), std::pair(10, 33), std::pair(18, 40)})
        expectSame([&](Play& run) { run.toEntry(9).press(clickAt(row, column)); }, [&](Play& run) { run.toEntry(9); },
                   where(row, column));
}

// ---- The labels, at their first and last character, and just beside them ----

struct LabelCase {
    const char* name;
    // Screen row and columns, with last inclusive: F9-QUIT has 7 characters and runs from column
    // 22 to 28.
    int row, first, last;
    RawKey key;
};

const LabelCase labelCases[] = {
    {"F1-DISPLAY SOLUTION", 22, 22, 40, F(1)}, {"F5-PRINT PUZZLE", 23, 22, 36, F(5)}, {"F9-QUIT", 24, 22, 28, F(9)},
    {"N=PICK#", 25, 10, 16, key('N')},         {"A=ACROSS", 25, 25, 32, key('A')},    {"D=DOWN", 25, 34, 39, key('D')},
};

TEST(PointerLabels, EachLabelActsAsItsKeyInTheCommandLoopAndWhilePicked) {
    for (const LabelCase& label : labelCases) {
        Play shown;
        shown.go();
        // Checks the table against the screen first. With a wrong column, the clicks below would
        // miss the label and the comparison would blame the wrong thing.
        ASSERT_EQ(shown.text(label.row, label.first, label.last - label.first + 1), label.name);
        // The same key can mean different things in the two loops: A and D do nothing in the list
        // but try the number once it is picked, and N either picks or gives the pick up.
        for (bool picked : {false, true}) {
            for (int column : {label.first, label.last}) {
                auto before = [&](Play& run) {
                    run.toEntry(freeEntry);
                    if (picked) run.press(key('N')).toCell(7, 4);
                };
                expectSame(
                    [&](Play& run) {
                        before(run);
                        // The extra Down shows which loop has the keys after the label: it moves
                        // the list cursor in one and the placement cursor in the other.
                        run.press(clickAt(label.row, column)).press(down());  // and play goes on, or not
                    },
                    [&](Play& run) {
                        before(run);
                        run.press(label.key).press(down());
                    },
                    std::string(label.name) + (picked ? " picked at " : " at ") + where(label.row, column));
            }
        }
    }
}

TEST(PointerLabels, BesideTheLabelsAndOutsideEverythingAClickDoesNothing) {
    // The first eight lie directly beside a label; column 33 of row 25 is the gap between A=ACROSS
    // and D=DOWN. The last three lie outside the screen of 25 rows and 40 columns, where a click
    // must be ignored as well.
    const std::pair<int, int> nowhere[] = {
        {22, 21}, {23, 37}, {24, 29}, {25, 9},  {25, 17}, {25, 24}, {25, 33}, {25, 40},
        {25, 2},  // CURSORS is no button
        {1, 1},   {2, 20},  {3, 7},   {21, 30}, {3, 20},  {0, 0},   {26, 1},  {1, 41},
    };
    for (auto [row, column] : nowhere) {
        for (bool picked : {false, true}) {
            auto before = [&](Play& run) {
                run.toEntry(freeEntry);
                if (picked) run.press(key('N'));
            };
            // The preparation itself serves as the typed run, so the click must add nothing to it.
            expectSame(
                [&](Play& run) {
                    before(run);
                    run.press(clickAt(row, column));
                },
                before, where(row, column) + (picked ? " picked" : ""));
        }
    }
}

TEST(PointerLabels, AfterTheSolutionOnlyThePrintAndQuitLabelsAct) {
    for (auto [row, column, pressed] :
         {std::tuple(23, 30, F(5)), std::tuple(24, 25, F(9)), std::tuple(25, 12, key('N'))}) {
        // The second click is on entry 2 in the list and has no counterpart in the typed run: once
        // the solution is shown, the list must no longer respond.
        expectSame([&](Play& run) { run.press(F(1)).press(clickAt(row, column)).press(clickAt(5, 1)); },
                   [&](Play& run) { run.press(F(1)).press(pressed); }, "after F1, " + where(row, column));
    }
}

// ---- Clicks during a tune are kept and served after it, as keys typed then are ----

TEST(PointerTunes, AClickDuringATuneIsServedAfterIt) {
    Field target = fieldOfEntry(41);
    // N on the used entry starts the ALREADY USED tune, and the input that follows is timed to
    // arrive while it plays.
    auto alreadyUsed = [&](Play& run) { run.toEntry(exampleStarterEntry).press(key('N')); };
    expectSame(
        [&](Play& run) {
            alreadyUsed(run);
            run.pressDuring(0.3, clickAt(target.row, target.column));
        },
        [&](Play& run) {
            alreadyUsed(run);
            // The typed run sets its key times by hand, starting at the moment of the click, 0.3 s
            // after the N. Each key comes 0.01 s after the one before, which keeps the arrows in
            // path order and puts the picking N last.
            double at = run.lastKeyAt + 0.3;
            for (Arrow arrow : pathBetween(slotOfEntry(exampleStarterEntry), slotOfEntry(41))) {
                run.keys().at(at, arrowKey(arrow));
                at += 0.01;
            }
            run.keys().at(at, key('N'));
        },
        "a list entry during ALREADY USED");
    // Click and key arrive at the same 0.3 s here, so any difference between the runs comes from
    // how the label is handled and not from the timing.
    for (auto [row, column, pressed] : {std::tuple(24, 22, F(9)), std::tuple(23, 22, F(5))}) {
        expectSame(
            [&](Play& run) {
                alreadyUsed(run);
                run.pressDuring(0.3, clickAt(row, column));
            },
            [&](Play& run) {
                alreadyUsed(run);
                run.pressDuring(0.3, pressed);
            },
            "a label during ALREADY USED, " + where(row, column));
    }
}

}  // namespace
}  // namespace numcross::testing
