// SPDX-License-Identifier: MIT
// Picking a number from the list and the placement cursor on the board.
#include <gtest/gtest.h>

#include <string>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// Picking a number.

TEST(Pick, AUsedEntryIsRefusedWithAlreadyUsedInMagenta) {
    Play run;
    run.pick(exampleStarterEntry).go();
    EXPECT_EQ(run.text(24, 1, 19), "ALREADY USED       ");
    for (int column = 1; column <= 12; ++column)
        EXPECT_EQ(run.cell(24, column), (Cell{static_cast<unsigned char>("ALREADY USED"[column - 1]), 5, 0}));
    EXPECT_EQ(run.sounds(), alreadyUsedTune);
    EXPECT_EQ(run.cursor(), std::pair(11, 6));  // back on the list slot of entry 28
    EXPECT_EQ(run.game.listCursorRow, 11);
    EXPECT_EQ(run.game.listCursorCol, 6);
    // pickedIndex holds the entry even though the pick was refused, so it does not tell whether a
    // number was taken; pickedText, still empty, does.
    EXPECT_EQ(run.game.pickedIndex, exampleStarterEntry);
    EXPECT_EQ(run.game.guessCount, 0);
    EXPECT_EQ(run.game.pickedText, "");  // nothing was picked
    EXPECT_EQ(run.text(21, 28, 13), std::string(13, ' '));
    // The drawing colour stays 5 on 0 after the message. Text printed later without a colour of
    // its own inherits it, which is why a NO GOOD after this answer is magenta, too.
    EXPECT_EQ(run.screen().foreground, 5);
    EXPECT_EQ(run.screen().background, 0);
    EXPECT_EQ(run.game.NumberList.used, example().gameList.used);

    // Still in the list: A and D do nothing, the arrows move the list cursor.
    Play more;
    // One step down takes the cursor from row 11 to row 12 of the same list column. Had A or D
    // counted as an attempt, a second tune would follow the first.
    more.pick(exampleStarterEntry).type("AD").listArrow(Arrow::down).go();
    EXPECT_EQ(more.sounds(), alreadyUsedTune);
    EXPECT_EQ(more.cursor(), std::pair(12, 6));
}

TEST(Pick, TheMessageStaysWhileTheCursorMovesAndGoesWithTheNextAcceptedPick) {
    Play moving;
    // toEntry only moves the list cursor and sends no N, so nothing here asks for the message line
    // to be cleared.
    moving.pick(exampleStarterEntry).toEntry(1).toEntry(78).go();
    EXPECT_EQ(moving.text(24, 1, 12), "ALREADY USED");

    Play twice;
    // The refusal leaves the list cursor where it was, so a second N asks for the same used entry
    // and is refused again. The small n shows that case does not matter, and neither refusal
    // counts as a guess.
    twice.pick(exampleStarterEntry).press(key('n')).go();
    EXPECT_EQ(answersIn(twice.sounds()), (Answers{"ALREADY USED", "ALREADY USED"}));
    EXPECT_EQ(twice.game.guessCount, 0);

    Play accepted;
    // One step down from entry 28 is entry 29, the number 5521, which is free.
    accepted.pick(exampleStarterEntry).listArrow(Arrow::down).press(key('N')).go();
    EXPECT_EQ(accepted.game.pickedText, "5521");
    // The clearing covers 19 columns although ALREADY USED has only 12 characters. The blanks are
    // written in the colour the refusal left behind, hence 5 on 0.
    for (int column = 1; column <= 19; ++column) EXPECT_EQ(accepted.cell(24, column), (Cell{' ', 5, 0})) << column;
    EXPECT_EQ(accepted.text(24, 20, 2), "  ");
    EXPECT_EQ(accepted.cursor(), std::pair(4, 26));
}

TEST(Pick, AnAcceptedPickTakesTheDigitsAndStartsOnTheTopLeftCell) {
    for (int entry : {1, 9, 20, 21, 41, 64, 65, 71, 78}) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        std::string digits = digitsOf(example().values[entry]);
        Play run;
        run.pick(entry).go();
        EXPECT_EQ(run.game.pickedText, digits);
        // pickedDigits counts from 1: for 136, slots 1, 2 and 3 hold 1, 3 and 6. Slots beyond the
        // number's length are not checked.
        for (std::size_t i = 0; i < digits.size(); ++i)
            EXPECT_EQ(run.game.pickedDigits[i + 1], digits[i] - '0') << "slot " << i + 1;
        EXPECT_EQ(run.game.boardCursorRow, 4);
        EXPECT_EQ(run.game.boardCursorCol, 26);
        EXPECT_EQ(run.cursor(), std::pair(4, 26));
        EXPECT_EQ(run.text(24, 1, 19), blanks19);
        EXPECT_TRUE(run.sounds().empty());
        EXPECT_EQ(run.game.guessCount, 0);
        EXPECT_EQ(run.game.pickedIndex, entry);
        Slot slot = slotOfEntry(entry);
        // The list cursor is kept apart from the placement cursor. It has to stay on the picked
        // entry, as that is where the screen cursor returns after an answer or a cancelled pick.
        EXPECT_EQ(run.game.listCursorRow, slot.row);
        EXPECT_EQ(run.game.listCursorCol, slot.column);
    }
    Play first;
    first.press(key('N')).go();  // N at the start picks entry 1
    EXPECT_EQ(first.game.pickedText, "136");
}

TEST(Pick, NInThePlacementLoopGivesThePickUpWithoutATrace) {
    // The run to compare with only walks to entry 30 and picks nothing.
    Play base;
    base.toEntry(30).go();
    Play run;
    run.pick(30).toCell(7, 8).press(key('N')).go();
    EXPECT_TRUE(run.sounds().empty());
    EXPECT_EQ(run.game.guessCount, 0);
    EXPECT_EQ(run.cursor(), std::pair(slotOfEntry(30).row, slotOfEntry(30).column));
    EXPECT_EQ(run.game.NumberList.used, example().gameList.used);
    // The screen is as before the pick, but for the colour of the blanks on the message line.
    Screen expected = base.screen();
    // Accepting a pick rewrites these 19 cells, so their colour may differ from the base run's.
    // Copying them takes the difference out of the comparison, but would also hide leftover text,
    // so the next check makes sure that they are blank.
    for (int column = 1; column <= 19; ++column) expected.at(24, column) = run.cell(24, column);
    EXPECT_EQ(run.text(24, 1, 19), blanks19);
    expectSameScreen(run.screen(), expected, "after a cancelled pick");

    // The same number at once again, from the top left cell again.
    Play again;
    // The first N gives the pick up and the second picks again without any arrow between them,
    // which works only if the list cursor is still on entry 30. A remembered placement cursor
    // would show at screen (10, 33), which is grid (7, 8).
    again.pick(30).toCell(7, 8).press(key('N')).press(key('N')).go();
    EXPECT_EQ(again.game.pickedText, digitsOf(example().values[30]));
    EXPECT_EQ(again.cursor(), std::pair(4, 26));
    EXPECT_EQ(again.game.boardCursorRow, 4);
    EXPECT_EQ(again.game.boardCursorCol, 26);
}

TEST(Pick, ThePlacementCursorStartsTopLeftWhateverThePreviousPickEndedOn) {
    Play afterMiss;
    // A placement cursor kept from the miss would stand at screen (12, 37), grid (9, 12), instead
    // of the top left cell.
    afterMiss.place(2, 9, 12, true).pick(3).go();  // 414 is not across at grid (9, 12)
    ASSERT_EQ(answersIn(afterMiss.sounds()), Answers{"NO GOOD"});
    EXPECT_EQ(afterMiss.cursor(), std::pair(4, 26));
    EXPECT_EQ(afterMiss.game.boardCursorRow, 4);
    EXPECT_EQ(afterMiss.game.boardCursorCol, 26);

    Play afterMatch;
    // The same after a number that fits: 136 down at grid (1, 8) would leave the cursor at screen
    // (4, 33).
    afterMatch.place(1, 1, 8, false).pick(2).go();
    ASSERT_EQ(answersIn(afterMatch.sounds()), Answers{"MATCH"});
    EXPECT_EQ(afterMatch.cursor(), std::pair(4, 26));

    Play afterCancel;
    // The step to the right tells a true restart from a kept position: from column 26 it leads to
    // 27, while from the far corner (18, 40) it would be stopped by the edge.
    afterCancel.pick(2).toCell(15, 15).press(key('N')).pick(2).press(right()).go();
    EXPECT_EQ(afterCancel.cursor(), std::pair(4, 27));
}

TEST(Pick, EachPickAllowsOneAttempt) {
    // After the answer the list loop has the keys again: A and D do nothing there.
    Play run;
    // 136 does not fit at grid (1, 1), so the first attempt fails. If the pick outlived its
    // answer, one of the four letters would be a second attempt and raise guessCount above 1.
    run.place(1, 1, 1, true).type("AaDd").go();
    EXPECT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
    EXPECT_EQ(run.game.guessCount, 1);
    Play twice;
    // A second attempt at the same cell needs a pick of its own, which place makes, and is then
    // counted as a second guess.
    twice.place(1, 1, 1, true).place(1, 1, 1, false).go();
    EXPECT_EQ(answersIn(twice.sounds()), (Answers{"NO GOOD", "NO GOOD"}));
    EXPECT_EQ(twice.game.guessCount, 2);
}

// The placement cursor.

TEST(PlacementCursor, StopsAtTheBoardsEdgesAndMovesOverBlackSquares) {
    // The keys are pressed one by one after a pick. The expected row and column are screen
    // positions, that is, the grid row plus 3 and the grid column plus 25.
    struct Case {
        std::vector<RawKey> keys;
        int row, column;
        const char* what;
    };
    auto repeat = [](RawKey k, int n) { return std::vector<RawKey>(n, k); };
    auto join = [](std::vector<RawKey> a, const std::vector<RawKey>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // The board covers screen rows 4 to 18 and columns 26 to 40, so 14 steps cross it and further
    // ones are ignored. Of 20 presses of Down from row 4, 14 reach row 18 and 6 change nothing.
    // Four steps right from column 26 end on column 30, the black square (1, 5): black squares are
    // neither skipped nor do they block the way.
    const Case cases[] = {
        {{up()}, 4, 26, "Up on row 4"},
        {{left()}, 4, 26, "Left on column 26"},
        {{up(), left(), up()}, 4, 26, "both edges"},
        {repeat(down(), 20), 18, 26, "Down to row 18 and against it"},
        {repeat(right(), 20), 4, 40, "Right to column 40 and against it"},
        {join(join(repeat(down(), 14), repeat(right(), 14)), {down(), right()}), 18, 40, "the far corner"},
        {join(join(repeat(down(), 14), repeat(right(), 14)), join(repeat(up(), 16), repeat(left(), 16))), 4, 26,
         "back from the far corner"},
        {repeat(right(), 4), 4, 30, "onto the black square (1, 5)"},
        {repeat(right(), 6), 4, 32, "over the black squares (1, 5) and (1, 6)"},
        {join(repeat(down(), 4), repeat(right(), 1)), 8, 27, "onto the black square (5, 2)"},
        {join(repeat(down(), 14), repeat(right(), 11)), 18, 37, "onto the black square (15, 12)"},
    };
    // A pick without any move gives the screen that each case must still show.
    Play base;
    base.pick(2).go();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play run;
        run.pick(2);
        for (RawKey k : c.keys) run.press(k);
        run.go();
        EXPECT_EQ(run.game.boardCursorRow, c.row);
        EXPECT_EQ(run.game.boardCursorCol, c.column);
        EXPECT_EQ(run.cursor(), std::pair(c.row, c.column));
        EXPECT_EQ(run.game.listCursorRow, 5);  // the list cursor stays on entry 2
        EXPECT_EQ(run.game.pickedIndex, 2);
        // Only the cursor position may differ from the base screen, so it is set in the copy
        // before the two are compared.
        Screen expected = base.screen();
        expected.cursorRow = c.row;
        expected.cursorColumn = c.column;
        expectSameScreen(run.screen(), expected, "the moves change nothing on the screen");
        EXPECT_TRUE(run.sounds().empty());
    }
}

}  // namespace
}  // namespace numcross::testing
