// SPDX-License-Identifier: MIT
// Start-up, the board and quitting, as they appear on the headless screen.
#include "puzzle/board.h"

#include <gtest/gtest.h>

#include "harness.h"

namespace numcross::testing {
namespace {

// The program stopped right after the board, at the first event check of the next phase.
struct BoardOnly : GameRun {
    explicit BoardOnly(TimeOfDay time = exampleTime) : GameRun(time) {
        // Both halves are needed. Grid(15, 11) also reads 0 before any digit is drawn, so the zero
        // alone would stop the run at once; a reading position of 44 puts the stop after the black
        // square table has been read. The condition is set before start(), because the run takes
        // place inside that call.
        keys().stopWhen([this] { return game.blackSquareReadingPosition == 44 && game.Grid(15, 11) == 0; });
        start();
    }
};

TEST(Board, StartUpLeavesTheLegendTitleRulersAndEmptyBoard) {
    BoardOnly run;
    EXPECT_EQ(run.screen().width, 40);
    EXPECT_FALSE(run.screen().keyLabelLine);
    EXPECT_EQ(run.text(22, 22), "F1-DISPLAY SOLUTION");
    EXPECT_EQ(run.text(23, 22), "F5-PRINT PUZZLE    ");
    EXPECT_EQ(run.text(24, 22, 7), "F9-QUIT");
    // A Cell is written as character, foreground, background.
    EXPECT_EQ(run.cell(22, 22), (Cell{'F', 15, 0}));
    EXPECT_EQ(run.text(1, 9, 23), "NUMBER CROSSWORD PUZZLE");
    EXPECT_EQ(run.cell(1, 9).foreground, 15);
    EXPECT_EQ(run.text(3, 26, 15), "123456789012345");
    EXPECT_EQ(run.cell(3, 26), (Cell{'1', 3, 0}));
    std::string rowRuler;
    // Grid cell (r, c) lies at screen row r + 3, column c + 25, so screen rows 4 to 18 of column
    // 25 number the grid's rows 1 to 15.
    for (int row = 4; row <= 18; ++row) rowRuler += static_cast<char>(run.cell(row, 25).character);
    EXPECT_EQ(rowRuler, "123456789012345");
    EXPECT_EQ(run.cell(4, 30), (Cell{' ', 15, 14}));   // cell (1, 5)
    EXPECT_EQ(run.cell(18, 37), (Cell{' ', 15, 14}));  // cell (15, 12)
    EXPECT_EQ(run.cell(4, 26), (Cell{' ', 0, 3}));
    EXPECT_TRUE(run.screen().cursorVisible);
    EXPECT_EQ(run.devices.tones.sounds().size(), 0u);  // "MFT240ML" only sets the mode
    EXPECT_EQ(run.console.tuneSettings().tempo, 240);

    // Nothing else has been written outside rows 1-18, columns 9-40 but the legend.
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 40; ++column) {
            bool board = row <= 18 && column >= 9;
            bool legend = row >= 22 && row <= 24 && column >= 22;
            // Rows 20 and 21 fall under this check too, so it also shows that the run stopped
            // before the MAKING PUZZLE and PLEASE WAIT notices.
            if (!board && !legend) {
                ASSERT_EQ(run.cell(row, column), (Cell{' ', 15, 0})) << row << "," << column;
            }
        }
    }
}

TEST(Board, TheGridHoldsFortyFourBlackSquaresAndRandomDigits) {
    for (TimeOfDay time : {exampleTime, TimeOfDay{0, 0, 0, 0}, TimeOfDay{23, 59, 59, 99}, TimeOfDay{7, 5, 3, 1}}) {
        BoardOnly run(time);
        int black = 0;
        for (int r = 1; r <= 15; ++r) {
            for (int c = 1; c <= 15; ++c) {
                int digit = run.game.Grid(r, c);
                // Drawn digits run from 1 to 9, which leaves 0 free to mark a black square.
                if (digit == 0) {
                    ++black;
                    EXPECT_EQ(run.cell(r + 3, c + 25).background, 14);
                } else {
                    EXPECT_GE(digit, 1);
                    EXPECT_LE(digit, 9);
                    // The digit is in the grid, but its cell on the screen stays blank.
                    EXPECT_EQ(run.cell(r + 3, c + 25), (Cell{' ', 0, 3}));
                }
            }
        }
        EXPECT_EQ(black, 44);
        // The count alone would pass with squares in the wrong places; the table pins down where
        // they are.
        for (BlackSquare square : BlackSquareTable) EXPECT_EQ(run.game.Grid(square.row, square.column), 0);
        EXPECT_EQ(run.screen().foreground, 15);
        EXPECT_EQ(run.screen().background, 14);
    }
}

TEST(Board, TheExampleTimeFillsColumnOneWithFourThreeNine) {
    BoardOnly run;
    EXPECT_EQ(run.game.Grid(1, 1), 4);
    EXPECT_EQ(run.game.Grid(2, 1), 3);
    EXPECT_EQ(run.game.Grid(3, 1), 9);
    // Filled along the rows, (1, 2) would hold the second draw, 3.
    EXPECT_EQ(run.game.Grid(1, 2), 7);  // the draws go column by column
}

TEST(Board, TheBlackSquareTableRewindsForASecondReading) {
    BoardOnly run;
    EXPECT_EQ(run.game.blackSquareReadingPosition, 44);
    // Start-up leaves the position past the last square read, so a second reading has to rewind
    // first.
    rewindBlackSquares(run.game);
    BlackSquare first = nextBlackSquare(run.game);
    EXPECT_EQ(first.column, 5);
    EXPECT_EQ(first.row, 1);
}

TEST(Quit, F9LeavesAClearedEightyColumnScreenWithTheLabelLine) {
    GameRun run;
    run.keys().at(1, F(9));
    run.start();
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.screen().width, 80);
    EXPECT_TRUE(run.screen().keyLabelLine);
    // Row 25 stays out of the comparison, as the key label line is on by now.
    for (int row = 1; row <= 24; ++row) {
        for (int column = 1; column <= 80; ++column) ASSERT_EQ(run.cell(row, column), (Cell{' ', 15, 0}));
    }
    EXPECT_EQ(run.screen().cursorRow, 1);
}

TEST(Quit, F9DuringTheBoardsDigitsClearsInWhiteOnBlack) {
    GameRun run;
    // Counting down the columns, (7, 3) is the 37th of 225 cells (2 * 15 + 7), so the key arrives
    // early in the fill.
    run.keys().when([&] { return run.game.Grid(7, 3) != 0; }, F(9));
    run.start();
    ASSERT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.game.Grid(15, 15), 0);  // ended in the middle of the fill
    // This is the place of grid cell (7, 5), which has background 3 or 14 while the board is up.
    EXPECT_EQ(run.cell(10, 30), (Cell{' ', 15, 0}));
    EXPECT_EQ(run.screen().width, 80);
}

TEST(Quit, OtherFunctionKeysHaveNoEffect) {
    GameRun run;
    // These are the function keys without a command: 1, 5 and 9 are the ones the legend names.
    for (int n : {2, 3, 4, 6, 7, 8, 10}) run.keys().at(0.5, F(n));
    run.start();
    // An empty status means that the program has not ended; a quit gives 0.
    EXPECT_FALSE(run.exitStatus);
    EXPECT_EQ(run.text(1, 9, 23), "NUMBER CROSSWORD PUZZLE");
    for (int n : {2, 3, 4, 6, 7, 8, 10}) EXPECT_EQ(run.console.events().trap(n), Trap::off);
}

}  // namespace
}  // namespace numcross::testing
