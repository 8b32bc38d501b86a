// SPDX-License-Identifier: MIT
// The list cursor and the number readout in the command loop, and the tests' own reading of the
// puzzle that the play tests lean on.
#include <gtest/gtest.h>

#include <string>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// The test's own reading of the puzzle agrees with the game's.

TEST(PlayScan, TheScanFindsTheGamesSeventyEightNumbersAndItsStarter) {
    // Two more times of day besides the example, so that the agreement does not hang on a single
    // puzzle.
    for (TimeOfDay time : {exampleTime, TimeOfDay{7, 5, 3, 1}, TimeOfDay{23, 59, 59, 99}}) {
        Puzzle p = puzzleAt(time);
        // An ASSERT, because the loop below reads entries 1 to 78 of both lists.
        ASSERT_EQ(p.count(), 78);
        EXPECT_EQ(p.gameList.count, 78);
        for (int i = 1; i <= 78; ++i) {
            EXPECT_EQ(p.gameList.value[i], p.values[i]) << "entry " << i;
            // At the start of play the starter is the one entry already used.
            EXPECT_EQ(p.gameList.used[i], i == p.starterIndex ? 1 : 0) << "entry " << i;
        }
        // The starter stands down. The test of its lower twin in the match tests passes across as
        // false on the strength of this.
        EXPECT_FALSE(p.starterRun.across);
        EXPECT_GE(p.starterRun.length, 3);
    }
    // The play tests use these entries and numbers as literals, so a change in the example puzzle
    // shows up here first.
    EXPECT_EQ(example().starterIndex, exampleStarterEntry);
    EXPECT_EQ(example().values[exampleStarterEntry], 5435);
    EXPECT_EQ(example().values[1], 136);
    EXPECT_EQ(example().values[78], 9449631);
}

// The list cursor, the readout and the command loop.

TEST(ListCursor, StartsOnTheFirstSlotWithEntryOneInTheRedReadout) {
    Play run;
    // With no keys scripted, play runs up to its first wait in the command loop and stops there.
    run.go();
    EXPECT_EQ(run.game.listCursorRow, 4);
    EXPECT_EQ(run.game.listCursorCol, 1);
    EXPECT_EQ(run.game.pickedIndex, 1);
    EXPECT_EQ(run.cursor(), std::pair(4, 1));
    // Two characters of label and a number right-aligned in seven places: columns 29-30 and 31-37.
    EXPECT_EQ(run.text(20, 29, 9), "#=    136");
    for (int column = 29; column <= 37; ++column) {
        EXPECT_EQ(run.cell(20, column).foreground, 4) << column;
        EXPECT_EQ(run.cell(20, column).background, 0) << column;
    }
    // The cells on either side stay blank, so the readout keeps within its nine columns.
    EXPECT_EQ(run.text(20, 26, 3), "   ");
    EXPECT_EQ(run.text(20, 38, 3), "   ");
    EXPECT_EQ(run.text(21, 28, 13), std::string(13, ' '));  // no guess line before the first miss
    EXPECT_EQ(run.text(24, 1, 19), blanks19);
    EXPECT_TRUE(run.sounds().empty());
    EXPECT_EQ(run.screen().foreground, 4);
    EXPECT_EQ(run.screen().background, 0);
}

struct ListMove {
    // Screen rows and columns. Columns 1, 6 and 11 have slots in rows 4 to 23 and column 17 only
    // in rows 4 to 21, which makes 3 x 20 + 18 = 78 slots. Hence Left from (21, 1) goes to column
    // 17, but from (22, 1) to column 11.
    int row, column;
    Arrow arrow;
    int toRow, toColumn;
};

const char* arrowName(Arrow a) {
    switch (a) {
        case Arrow::up: return "Up";
        case Arrow::down: return "Down";
        case Arrow::left: return "Left";
        case Arrow::right: return "Right";
    }
    return "?";
}

// Every wrap of the move table and a plain step of each key.
const ListMove listMoves[] = {
    {5, 1, Arrow::up, 4, 1},        {4, 1, Arrow::up, 23, 1},      {4, 6, Arrow::up, 23, 6},
    {4, 11, Arrow::up, 23, 11},     {4, 17, Arrow::up, 21, 17},    {12, 17, Arrow::up, 11, 17},
    {4, 6, Arrow::down, 5, 6},      {22, 1, Arrow::down, 23, 1},   {23, 1, Arrow::down, 4, 1},
    {23, 6, Arrow::down, 4, 6},     {23, 11, Arrow::down, 4, 11},  {20, 17, Arrow::down, 21, 17},
    {21, 17, Arrow::down, 4, 17},   {4, 1, Arrow::left, 4, 17},    {21, 1, Arrow::left, 21, 17},
    {22, 1, Arrow::left, 22, 11},   {23, 1, Arrow::left, 23, 11},  {9, 6, Arrow::left, 9, 1},
    {23, 6, Arrow::left, 23, 1},    {9, 11, Arrow::left, 9, 6},    {23, 11, Arrow::left, 23, 6},
    {9, 17, Arrow::left, 9, 11},    {21, 17, Arrow::left, 21, 11}, {4, 1, Arrow::right, 4, 6},
    {23, 1, Arrow::right, 23, 6},   {23, 6, Arrow::right, 23, 11}, {4, 11, Arrow::right, 4, 17},
    {21, 11, Arrow::right, 21, 17}, {22, 11, Arrow::right, 22, 1}, {23, 11, Arrow::right, 23, 1},
    {4, 17, Arrow::right, 4, 1},    {21, 17, Arrow::right, 21, 1},
};

// Calls the move functions directly, without the command loop, for tests that set the list cursor
// by hand.
void callMove(Game& game, Arrow arrow) {
    switch (arrow) {
        case Arrow::up: moveListCursorUp(game); break;
        case Arrow::down: moveListCursorDown(game); break;
        case Arrow::left: moveListCursorLeft(game); break;
        case Arrow::right: moveListCursorRight(game); break;
    }
}

TEST(ListCursor, EachMoveWrapsByTheTable) {
    Play run;
    // Play has to be set up and waiting in the command loop before the moves are called on its
    // game.
    run.go();
    for (const ListMove& m : listMoves) {
        SCOPED_TRACE(std::string(arrowName(m.arrow)) + " from row " + std::to_string(m.row) + ", column " +
                     std::to_string(m.column));
        // A move takes its starting slot from these two fields, so the screen cursor need not be
        // put there first.
        run.game.listCursorRow = m.row;
        run.game.listCursorCol = m.column;
        callMove(run.game, m.arrow);
        EXPECT_EQ(run.game.listCursorRow, m.toRow);
        EXPECT_EQ(run.game.listCursorCol, m.toColumn);
        // The move must carry the screen cursor along as well as the two fields.
        EXPECT_EQ(run.cursor(), std::pair(m.toRow, m.toColumn));
        // moved() supplies the expected slots of the next test, so it is held against the literal
        // table here.
        EXPECT_EQ(moved({m.row, m.column}, m.arrow), (Slot{m.toRow, m.toColumn}));  // the test's own table agrees
    }
}

TEST(ListCursor, EveryMoveFromEverySlotLandsOnASlotAndTheReadoutFollows) {
    Play run;
    run.go();
    const Puzzle& p = example();
    for (int index = 1; index <= 78; ++index) {
        // 78 slots by 4 arrows give 312 moves, all made on the same play, each from a slot set
        // afresh.
        for (Arrow arrow : {Arrow::up, Arrow::down, Arrow::left, Arrow::right}) {
            Slot from = slotOfEntry(index), to = moved(from, arrow);
            SCOPED_TRACE(std::string(arrowName(arrow)) + " from entry " + std::to_string(index));
            run.game.listCursorRow = from.row;
            run.game.listCursorCol = from.column;
            callMove(run.game, arrow);
            // Has to come after the move: it works out pickedIndex and the readout from the slot
            // the cursor fields now name.
            showNumberUnderCursor(run.game);
            // An ASSERT, since the entry, number and cursor checked below are all worked out from
            // this slot.
            ASSERT_EQ((Slot{run.game.listCursorRow, run.game.listCursorCol}), to);
            int entry = entryOfSlot(to);
            EXPECT_EQ(run.game.pickedIndex, entry);
            EXPECT_EQ(entryAtListSlot(to.row, to.column), entry);
            EXPECT_EQ(run.text(20, 31, 7), rightAligned(p.values[entry], 7));
            EXPECT_EQ(run.cursor(), std::pair(to.row, to.column));
        }
    }
}

TEST(ListCursor, TheWrapsWorkThroughTheKeysOfTheCommandLoop) {
    for (const ListMove& m : listMoves) {
        SCOPED_TRACE(std::string(arrowName(m.arrow)) + " from row " + std::to_string(m.row) + ", column " +
                     std::to_string(m.column));
        // A fresh play for each move, led to its starting slot by keys alone, so this also covers
        // the command loop's own call of the move and the readout.
        Play run;
        run.toEntry(entryOfSlot({m.row, m.column})).listArrow(m.arrow).go();
        EXPECT_EQ(run.game.listCursorRow, m.toRow);
        EXPECT_EQ(run.game.listCursorCol, m.toColumn);
        EXPECT_EQ(run.cursor(), std::pair(m.toRow, m.toColumn));
        // Here nothing calls showNumberUnderCursor by hand; the loop must have done so after the
        // arrow.
        EXPECT_EQ(run.game.pickedIndex, entryOfSlot({m.toRow, m.toColumn}));
        EXPECT_EQ(run.text(20, 31, 7), rightAligned(example().values[run.game.pickedIndex], 7));
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_TRUE(run.sounds().empty());
    }
}

TEST(ListCursor, SlotsBelongToTheirEntries) {
    struct Case {
        int row, column, entry;
    };
    // The first and last slot of each column. Entries count down a column before going on to the
    // next: row 23 of column 1 is entry 20 and row 4 of column 6 is entry 21.
    const Case cases[] = {{4, 1, 1},   {23, 1, 20},  {4, 6, 21},  {23, 6, 40},
                          {4, 11, 41}, {23, 11, 60}, {4, 17, 61}, {21, 17, 78}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", column " + std::to_string(c.column));
        Play run;
        run.toEntry(c.entry).go();
        ASSERT_EQ(run.game.listCursorRow, c.row);
        ASSERT_EQ(run.game.listCursorCol, c.column);
        EXPECT_EQ(run.game.pickedIndex, c.entry);
        EXPECT_EQ(entryAtListSlot(c.row, c.column), c.entry);
        EXPECT_EQ(run.text(20, 29, 9), "#=" + rightAligned(example().values[c.entry], 7));
        EXPECT_EQ(run.cursor(), std::pair(c.row, c.column));
        // The slot stands inside the entry's printed field.
        Field f = fieldOfEntry(c.entry);
        // The cursor column need not be where the field begins, so only its lying within the
        // field's half-open range of columns is required.
        EXPECT_EQ(f.row, c.row);
        EXPECT_GE(c.column, f.column);
        EXPECT_LT(c.column, f.column + f.width);
    }
}

TEST(ListCursor, ShowNumberUnderCursorRewritesOnlyTheReadoutAndPutsTheCursorBack) {
    Play run;
    run.go();
    PlayState before = stateOf(run);
    // Only the fields are changed; the screen cursor still stands at (4, 1), so the function
    // itself has to bring it to (21, 17). That slot is entry 61 + (21 - 4) = 78.
    run.game.listCursorRow = 21;
    run.game.listCursorCol = 17;
    showNumberUnderCursor(run.game);
    EXPECT_EQ(run.game.pickedIndex, 78);
    EXPECT_EQ(run.text(20, 29, 9), "#=9449631");
    EXPECT_EQ(run.cursor(), std::pair(21, 17));
    // Starts from the screen before the call and takes over only the seven readout cells, whose
    // text was checked above. A change in any other cell then fails the comparison.
    Screen expected = before.screen;
    for (int column = 31; column <= 37; ++column) expected.at(20, column) = run.cell(20, column);
    expected.cursorRow = 21;
    expected.cursorColumn = 17;
    expectSameScreen(run.screen(), expected, "after showNumberUnderCursor");
    for (int column = 31; column <= 37; ++column) EXPECT_EQ(run.cell(20, column).foreground, 4);
}

TEST(ListCursor, ASevenDigitNumberFillsTheReadoutAndAThreeDigitOneLeavesFourBlanks) {
    Play run;
    run.toEntry(78).go();
    EXPECT_EQ(run.text(20, 31, 7), "9449631");
    Play back;
    // Goes from seven digits to three, so the blanks must overwrite the old number; without them
    // the readout would show 9449983.
    back.toEntry(78).toEntry(9).go();
    EXPECT_EQ(back.text(20, 31, 7), "    983");
}

// The readout is red until the first "ALREADY USED" or "MATCH", magenta after; it is rewritten
// only when the list cursor moves.
TEST(Readout, TurnsMagentaAfterAlreadyUsedButOnlyWithTheNextMove) {
    // Packs each cell's colours into one number, foreground x 16 + background, so that seven cells
    // compare at once: 64 is red on black, 80 magenta on black.
    auto readoutColours = [](const GameRun& run) {
        std::vector<int> colours;
        for (int column = 31; column <= 37; ++column)
            colours.push_back(run.cell(20, column).foreground * 16 + run.cell(20, column).background);
        return colours;
    };
    const std::vector<int> red(7, 4 * 16), magenta(7, 5 * 16);

    Play there;
    // Standing on the used starter is not enough to change the colour; it takes the refused pick.
    there.toEntry(exampleStarterEntry).go();
    EXPECT_EQ(there.text(20, 31, 7), "   5435");
    EXPECT_EQ(readoutColours(there), red);

    Play refused;
    refused.pick(exampleStarterEntry).go();
    EXPECT_EQ(refused.text(24, 1, 12), "ALREADY USED");
    EXPECT_EQ(refused.text(20, 31, 7), "   5435");
    EXPECT_EQ(readoutColours(refused), red);  // not rewritten by the pick

    Play after;
    // Down leads to the entry after the starter, the first number written since the refusal.
    after.pick(exampleStarterEntry).listArrow(Arrow::down).go();
    EXPECT_EQ(after.text(20, 31, 7), "   5521");
    EXPECT_EQ(readoutColours(after), magenta);
    // Only columns 31 to 37 are rewritten by a move, so the label keeps its red beside a magenta
    // number.
    EXPECT_EQ(after.cell(20, 29).foreground, 4);  // the label stays as it was first printed
}

TEST(Readout, TurnsMagentaAfterAMatchButOnlyWithTheNextMove) {
    // 136, entry 1, stands down in grid column 8, rows 1-3.
    Play matched;
    matched.place(1, 1, 8, false).go();
    ASSERT_EQ(answersIn(matched.sounds()), Answers{"MATCH"});
    // After the match the cursor is back on the slot of entry 1, but no move has been made and so
    // nothing has rewritten the readout.
    EXPECT_EQ(matched.cursor(), std::pair(4, 1));
    EXPECT_EQ(matched.text(20, 29, 9), "#=    136");  // the same number, though it is used now
    for (int column = 31; column <= 37; ++column) EXPECT_EQ(matched.cell(20, column).foreground, 4);

    Play after;
    // Up from the top of the first column wraps to row 23, which is entry 20.
    after.place(1, 1, 8, false).listArrow(Arrow::up).go();
    EXPECT_EQ(after.text(20, 31, 7), rightAligned(example().values[20], 7));
    for (int column = 31; column <= 37; ++column) EXPECT_EQ(after.cell(20, column).foreground, 5);
}

TEST(Readout, StaysRedThroughMissesAndCancelledPicks) {
    Play run;
    // Entry 1 misses across at (1, 1), entry 2 is picked and given back with N, and Down leads on
    // to entry 3. The cancelled pick has no answer of its own, so NO GOOD is the only one heard.
    run.place(1, 1, 1, true).pick(2).press(key('N')).listArrow(Arrow::down).go();
    ASSERT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
    EXPECT_EQ(run.text(20, 31, 7), rightAligned(example().values[3], 7));
    for (int column = 31; column <= 37; ++column) EXPECT_EQ(run.cell(20, column).foreground, 4);
}

}  // namespace
}  // namespace numcross::testing
