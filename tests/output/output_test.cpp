// SPDX-License-Identifier: MIT
// The F1 solution display, the F5 printout, the function keys while either runs, and a printer
// that fails in the middle of a printout, all on the headless devices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <vector>

#include "harness.h"
#include "play_scan.h"
#include "puzzle/board.h"
#include "puzzle/starter.h"

namespace numcross::testing {
namespace {

// Plays scripted keys into whole runs of the game and checks what F1 and F5 leave on the screen,
// in the game's state and in the bytes sent to the printer. Keys are scripted before start(),
// either at a time or when a condition on the run comes true, and the results are read once
// start() has returned. Many tests compare with a second run that lacks the key in question,
// others with recorded printouts or with a printout worked out from the game's own Grid and
// numbers.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(NUMCROSS_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Both are loaded before the first test runs and kept as raw bytes, so comparisons cover line ends
// and frame characters too. Interrupted printouts are checked as prefixes of the first one.
const std::string printoutAtExampleTime = fixture("printout-12.34.56.78.prn");
const std::string printoutAfterF1 = fixture("printout-12.34.56.78-after-F1.prn");

bool isBlackSquare(int row, int column) {
    return std::any_of(BlackSquareTable.begin(), BlackSquareTable.end(),
                       [&](BlackSquare s) { return s.row == row && s.column == column; });
}

// What the solution grid shows for grid cell (r, c), for the Grid as it stands, even half filled.
Cell solutionCell(const Game& game, int r, int c) {
    // The digit is looked at first, and the table of black squares only when there is none,
    // because a zero in the Grid can mean either a black square or a cell the construction has not
    // filled yet.
    int digit = game.Grid(r, c);
    if (digit >= 1) return {static_cast<unsigned char>('0' + digit), 14, 3};
    if (isBlackSquare(r, c)) return {' ', 15, 14};
    return {' ', 0, 3};
}

// An ASSERT here leaves only this helper, at the first differing cell; the calling test carries on
// with its next line.
void expectSameScreen(const GameRun& run, const GameRun& reference) {
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 40; ++column) {
            ASSERT_EQ(run.cell(row, column), reference.cell(row, column)) << row << "," << column;
        }
    }
    // Cursor and current colours do not show in the cells, yet they decide where and how later
    // text appears, so they are compared as well.
    EXPECT_EQ(run.screen().cursorRow, reference.screen().cursorRow);
    EXPECT_EQ(run.screen().cursorColumn, reference.screen().cursorColumn);
    EXPECT_EQ(run.screen().cursorVisible, reference.screen().cursorVisible);
    EXPECT_EQ(run.screen().foreground, reference.screen().foreground);
    EXPECT_EQ(run.screen().background, reference.screen().background);
}

// Past the sort's first pass (the smallest number is first) but not yet through.
bool midSort(const GameRun& run) {
    const auto& list = run.game.NumberList;
    // The numbers are counted from 1, so the range skips slot 0 and covers value[1] to value[78].
    auto first = list.value.begin() + 1, last = first + 78;
    return list.count == 78 && list.value[1] == *std::min_element(first, last) && !std::is_sorted(first, last);
}

// Moments in the construction of the puzzle, before F5 comes alive.
struct ConstructionMoment {
    const char* during;
    std::function<bool(const GameRun&)> condition;
};
// The conditions look at the game from outside, so they depend on how the construction proceeds: a
// count of 70, for instance, catches the extraction eight numbers short of its 78. A change in the
// order of the steps may need new conditions here.
const ConstructionMoment constructionMoments[] = {
    {"the grid fill", [](const GameRun& run) { return run.game.Grid(7, 3) != 0; }},
    {"the starter", [](const GameRun& run) { return run.text(21, 28, 11) == "PLEASE WAIT"; }},
    {"the extraction", [](const GameRun& run) { return run.game.NumberList.count == 70; }},
    {"the sort", midSort},
};

// ---- The solution display ----

TEST(Solution, F1DuringPlayShowsTheSolvedGridBesideTheBoard) {
    GameRun before;  // play, waiting for its first key: what F1 finds
    before.start();
    GameRun run;
    run.keys().at(1, F(1));
    run.start();
    ASSERT_FALSE(run.exitStatus);
    ASSERT_EQ(before.game.StarterValue, 5435);
    ASSERT_EQ(before.cell(16, 32), (Cell{' ', 0, 3}));  // column 7 of the board is still empty

    // The second reveal at this time of day is column 7, rows 13 to 15.
    EXPECT_EQ(run.game.starterColumn, 7);
    EXPECT_EQ(run.game.starterFirstRow, 13);
    EXPECT_EQ(run.game.starterLastRow, 15);
    int revealed = 0;
    // The digits are joined from top to bottom, so 4, 1, 7 would make 417. F1 adds this number to
    // StarterValue instead of replacing it, which in that case would give 5435 + 417 = 5852.
    for (int r = 13; r <= 15; ++r) revealed = revealed * 10 + run.game.Grid(r, 7);
    EXPECT_EQ(run.game.StarterValue, 5435 + revealed);

    const std::string title = "SOLUTION";
    for (int row = 1; row <= 25; ++row) {
        for (int column = 1; column <= 40; ++column) {
            // Each cell is expected to be as it was before F1 unless a branch below says
            // otherwise, so stray drawing anywhere on the screen fails the test.
            Cell expected = before.cell(row, column);
            // The title's eight letters end at column 14; the blanks from 15 to 18 wipe the end of
            // the longer heading NUMBER LIST.
            if (row == 3 && column >= 7 && column <= 18) {
                expected = column <= 14 ? Cell{static_cast<unsigned char>(title[column - 7]), 5, 0} : Cell{' ', 0, 0};
            } else if (row >= 4 && row <= 18 && column >= 4 && column <= 18) {
                // Must come before the cleared area below, which overlaps it in columns 17 and 18.
                // With the branches swapped, the last two columns of the solution would be
                // expected blank. Grid cell (r, c) is at screen row r + 3, column c + 3.
                expected = solutionCell(run.game, row - 3, column - 3);
            } else if (row >= 4 && row <= 21 && column >= 17 && column <= 23) {
                expected = {' ', 0, 0};
            } else if (column == 32 && row >= 16 && row <= 18) {
                // The board beside the solution has its columns at c + 25, so grid column 7 is
                // screen column 32, and rows 13 to 15 are screen rows 16 to 18. These three cells
                // receive the second reveal.
                expected = {static_cast<unsigned char>('0' + run.game.Grid(row - 3, 7)), 14, 3};
            }
            ASSERT_EQ(run.cell(row, column), expected) << row << "," << column;
        }
    }
    // What is kept of the panel is really there: the starts of entries 1-15 and entries 16-20.
    EXPECT_NE(before.text(4, 2, 2), "  ");
    EXPECT_EQ(before.cell(4, 2).foreground, 3);
    EXPECT_NE(before.text(19, 1, 15), std::string(15, ' '));
    EXPECT_EQ(run.text(25, 1), std::string(commandLegend) + " ");
    EXPECT_EQ(run.cell(25, 1), (Cell{' ', 7, 0}));
    EXPECT_EQ(run.screen().cursorRow, 25);
    EXPECT_EQ(run.screen().cursorColumn, 40);
    // The F1 trap stays held after the display, so a further F1 does not start the handler again;
    // the next test presses it twice more to show this.
    EXPECT_EQ(run.console.events().trap(1), Trap::held);
}

TEST(Solution, AfterF1NoKeyButF5AndF9HasAnEffect) {
    // The yardstick is a run with F1 alone; the run below adds keys that would pick, move or place
    // during play.
    GameRun solution;
    solution.keys().at(1, F(1));
    solution.start();

    GameRun run;
    run.keys().at(1, F(1)).type("nNaAdD", 2).at(2, down()).at(2, right()).at(2, up()).at(2, left());
    run.keys().at(3, F(1)).at(3, F(2)).at(3, F(10)).type("n", 4).at(4, down()).type("a", 4);
    run.start();
    ASSERT_FALSE(run.exitStatus);
    // Shows that the script was used up; otherwise an unchanged screen could simply mean that the
    // keys never arrived.
    EXPECT_EQ(run.keys().left(), 0u);
    expectSameScreen(run, solution);
    EXPECT_EQ(run.game.guessCount, 0);
    EXPECT_EQ(run.game.NumberList.used, solution.game.NumberList.used);
    EXPECT_EQ(run.game.starterColumn, 7);  // F1 did not run a second time
    EXPECT_EQ(run.game.StarterValue, solution.game.StarterValue);
    EXPECT_TRUE(run.devices.tones.sounds().empty());
    EXPECT_TRUE(run.printout().empty());
}

TEST(Solution, AMessageShowingWhenF1ComesStays) {
    GameRun run;
    // Entry 1 placed down from the top left cell does not fit; F1 comes during the answer's tune.
    run.keys().type("nd", 1).at(1.5, F(1));
    run.start();
    ASSERT_EQ(run.text(3, 7, 8), "SOLUTION");
    // The text is compared with its padding to 19 characters, the full width of the message line,
    // so a partial overwrite would show as well.
    EXPECT_EQ(run.text(24, 1, 19), "NO GOOD            ");
    EXPECT_EQ(run.game.guessCount, 0);  // the answer was abandoned before it was counted
}

TEST(Solution, F1DuringConstructionShowsTheGridAsItStandsAndF5NeverComesAlive) {
    for (const ConstructionMoment& c : constructionMoments) {
        SCOPED_TRACE(c.during);
        GameRun run;
        // The condition refers to this run and to an entry of the table, both of which outlive
        // start(). The two later F5 presses test whether a construction cut short by F1 can still
        // make F5 print.
        run.keys().when([&] { return c.condition(run); }, F(1)).at(5, F(5)).at(6, F(5));
        run.start();
        ASSERT_FALSE(run.exitStatus);
        ASSERT_EQ(run.text(3, 7, 8), "SOLUTION");
        for (int r = 1; r <= 15; ++r) {
            // Inside this loop c is a grid column and hides the construction moment of the same
            // name.
            for (int c = 1; c <= 15; ++c)
                ASSERT_EQ(run.cell(r + 3, c + 3), solutionCell(run.game, r, c)) << r << "," << c;
        }
        // Off, not held: F1 came before the point where F5 is switched on, and the construction
        // did not go on to reach it.
        EXPECT_EQ(run.console.events().trap(5), Trap::off);
        EXPECT_TRUE(run.printout().empty());
    }
}

// ---- The printout ----

// The 100 lines a printout must have, worked out from the Grid, the numbers and the starter's run.
std::string expectedPrintout(const Game& game) {
    // A rule is one character followed by fifteen groups of three, 1 + 15 * 3 = 46 bytes, the same
    // width as a row of cells.
    auto border = [](const std::string& left, const std::string& junction, const std::string& right) {
        std::string line = left;
        for (int c = 1; c <= 15; ++c) line += "\xC4\xC4" + (c < 15 ? junction : right);
        return line;
    };
    // The table is indexed from 0 and starterColumn from 1. The run is read from the game as it
    // ended, so the revealed digits follow the starter that is current then.
    const StarterRun& starter = StarterRunTable[static_cast<std::size_t>(game.starterColumn - 1)];
    auto grid = [&](bool solution) {
        std::vector<std::string> lines{"", border("\xDA", "\xC2", "\xBF")};
        for (int r = 1; r <= 15; ++r) {
            std::string line = "\xB3";
            for (int c = 1; c <= 15; ++c) {
                int digit = game.Grid(r, c);
                // The same code draws both grids: the puzzle shows digits only in the starter's
                // run, the solution shows each digit.
                bool shown = solution || (c == game.starterColumn && r >= starter.firstRow && r <= starter.lastRow);
                // Zero is printed as a black square without asking the table, which is right only
                // for a finished Grid.
                if (digit == 0)
                    line += "\xDB\xDB\xB3";
                else if (shown)
                    line += std::string(" ") + static_cast<char>('0' + digit) + "\xB3";
                else
                    line += "  \xB3";
            }
            lines.push_back(line);
            lines.push_back(r < 15 ? border("\xC3", "\xC5", "\xB4") : border("\xC0", "\xC1", "\xD9"));
        }
        return lines;
    };

    std::vector<std::string> lines{"NUMBER CROSS PUZZLE"};
    for (const std::string& line : grid(false)) lines.push_back(line);
    lines.insert(lines.end(), {"", "", "PUZZLE NUMBERS", ""});
    for (int i = 1; i <= 20; ++i) {
        std::string row;
        // Numbers ascend down the columns, so a row steps by 20: row 18 holds entries 18, 38, 58
        // and 78, while row 19 stops at 59 because 79 is past the end.
        for (int k = i; k <= 78; k += 20) {
            char field[16];
            std::snprintf(field, sizeof field, "%9d", game.NumberList.value[k]);
            row += field;
        }
        lines.push_back(row);
    }
    lines.insert(lines.end(), 10, "");
    lines.push_back("SOLUTION TO PUZZLE");
    for (const std::string& line : grid(true)) lines.push_back(line);

    std::string bytes;
    // Blank lines get their CR LF too. The sum is 1 title, 32 lines of grid, 4 of heading, 20 of
    // numbers, 10 blank, 1 title and 32 of grid, which makes 100.
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

std::vector<std::string> printedLines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    for (std::size_t end; (end = bytes.find("\r\n", at)) != std::string::npos; at = end + 2) {
        lines.push_back(bytes.substr(at, end - at));
    }
    // After the last CR LF the position equals the size; anything more is an unfinished line,
    // which is reported here and left out of the result. Empty input passes and gives no lines.
    EXPECT_EQ(at, bytes.size()) << "the printout does not end with CR LF";
    return lines;
}

// Printouts compared line by line, so that a difference shows as the line where it is.
::testing::AssertionResult samePrintout(const std::string& actual, const std::string& expected) {
    if (actual == expected) return ::testing::AssertionSuccess();
    std::vector<std::string> got = printedLines(actual), want = printedLines(expected);
    // Only the lines both have are compared here. When one printout is the beginning of the other,
    // no line differs and the counts below tell them apart.
    for (std::size_t n = 0; n < std::min(got.size(), want.size()); ++n) {
        if (got[n] != want[n]) {
            return ::testing::AssertionFailure()
                   << "line " << n + 1 << " is \"" << got[n] << "\", expected \"" << want[n] << "\"";
        }
    }
    return ::testing::AssertionFailure() << got.size() << " lines, expected " << want.size() << " (" << actual.size()
                                         << " bytes, expected " << expected.size() << ")";
}

struct Placement {
    int row = 0, column = 0;
    bool across = true;
};

// Where a number stands in the Grid: the first cell of the across or down run that spells it.
std::optional<Placement> findRun(const Game& game, int value) {
    // The first run with the value wins, and its direction later decides between the keys a and d.
    // A number that stands nowhere in the Grid gives nullopt, which the caller must check before
    // using the place.
    for (const own::GridRun& run : own::scanRuns(game.Grid))
        if (run.value == value) return Placement{run.row, run.column, run.across};
    return std::nullopt;
}

TEST(Printout, F5AtTheExampleTimeSendsTheExpectedBytes) {
    GameRun run;
    run.keys().at(1, F(5));
    run.start();
    EXPECT_TRUE(samePrintout(run.printout(), printoutAtExampleTime));
    // Ties expectedPrintout to the recorded bytes, so that the next test can rely on it for times
    // that have no recording.
    EXPECT_TRUE(samePrintout(expectedPrintout(run.game), printoutAtExampleTime));
}

TEST(Printout, TheLayoutHoldsForOtherTimesAndIgnoresWhatThePlayerPlaced) {
    for (TimeOfDay time : {TimeOfDay{7, 5, 3, 1}, TimeOfDay{0, 0, 0, 0}, TimeOfDay{23, 59, 59, 99}}) {
        SCOPED_TRACE(std::to_string(time.hours) + ":" + std::to_string(time.minutes));
        // A first run without keys serves to learn where entry 1 belongs. The same time of day
        // gives the same puzzle, so the place also holds for the second run, whose script has to
        // be complete before it starts.
        GameRun puzzle(time);
        puzzle.start();
        ASSERT_EQ(puzzle.game.NumberList.used[1], 0);
        auto place = findRun(puzzle.game, puzzle.game.NumberList.value[1]);
        ASSERT_TRUE(place);

        // Entry 1 is under the list cursor at the start: pick it, walk to its run and place it.
        GameRun run(time);
        run.keys().type("n", 1);
        // The board cursor begins at the top left cell, so a run starting at row 3, column 5 takes
        // two steps down and four to the right.
        for (int r = 1; r < place->row; ++r) run.keys().at(1, down());
        for (int c = 1; c < place->column; ++c) run.keys().at(1, right());
        run.keys().type(place->across ? "a" : "d", 1).at(10, F(5));
        run.start();
        // Without this check and the next, a placement that failed would go unnoticed, and the
        // printout would agree for want of anything to ignore.
        ASSERT_EQ(run.game.NumberList.used[1], 1);
        ASSERT_NE(run.cell(place->row + 3, place->column + 25).character, ' ');

        EXPECT_TRUE(samePrintout(run.printout(), expectedPrintout(run.game)));
        std::vector<std::string> lines = printedLines(run.printout());
        ASSERT_EQ(lines.size(), 100u);
        for (int n : {3, 4, 5, 33, 70, 71, 100}) EXPECT_EQ(lines[n - 1].size(), 46u) << "line " << n;
        // Eighteen rows of four nine-character fields hold 72 numbers, and the two shorter rows
        // after them hold the other 6 of the 78.
        for (int n = 38; n <= 55; ++n) EXPECT_EQ(lines[n - 1].size(), 36u) << "line " << n;
        EXPECT_EQ(lines[56 - 1].size(), 27u);
        EXPECT_EQ(lines[57 - 1].size(), 27u);
        // The table lists all 78 numbers, used or not, ascending down its columns.
        std::vector<int> numbers(78);
        for (int i = 0; i < 20; ++i) {
            for (int k = 0; k * 9 < static_cast<int>(lines[37 + i].size()); ++k) {
                // Undoes the layout: row i, field k is number i + 20 * k, so the second field of
                // the first row goes to index 20. A field too many would make at() throw instead
                // of writing past the end.
                numbers.at(static_cast<std::size_t>(i + 20 * k)) = std::stoi(lines[37 + i].substr(9 * k, 9));
            }
        }
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        EXPECT_EQ(numbers[0], run.game.NumberList.value[1]);
    }
}

TEST(Printout, F5DuringPlayLeavesScreenAndPlayAsTheyWere) {
    // A pick is under way when F5 comes; the same keys go on afterwards.
    auto script = [](GameRun& run, bool withF5) {
        run.keys().at(1, down()).at(1, right()).type("n", 1);
        // F5 falls between the pick and the moves that follow it, so lost or altered pick state
        // would show in the comparisons below.
        if (withF5) run.keys().at(2, F(5));
        run.keys().at(3, right()).at(3, down());
        run.start();
    };
    GameRun reference;
    script(reference, false);
    GameRun run;
    script(run, true);
    EXPECT_TRUE(samePrintout(run.printout(), printoutAtExampleTime));
    expectSameScreen(run, reference);
    EXPECT_EQ(run.game.listCursorRow, reference.game.listCursorRow);
    EXPECT_EQ(run.game.listCursorCol, reference.game.listCursorCol);
    EXPECT_EQ(run.game.pickedIndex, reference.game.pickedIndex);
    EXPECT_EQ(run.game.pickedText, reference.game.pickedText);
    EXPECT_EQ(run.game.boardCursorRow, reference.game.boardCursorRow);
    EXPECT_EQ(run.game.boardCursorCol, reference.game.boardCursorCol);
    // The top left cell of the board is at screen row 4, column 26. One step down and one right
    // lead to 5, 27, so just the arrows after the pick moved this cursor and F5 added no step.
    EXPECT_EQ(run.game.boardCursorRow, 5);
    EXPECT_EQ(run.game.boardCursorCol, 27);
}

// ---- Function keys while a printout runs ----

// Records how far the printout had come when a key scripted with it arrived.
struct PressDuringPrintout {
    // The key is due once more than this many bytes are out, so with 500 the earliest moment is
    // byte 501.
    std::size_t after;
    std::size_t atPress = 0;
    // The returned function keeps a pointer to this object and a reference to the run, so both
    // must stay in place until start() returns. It stores the size at the moment it lets the key
    // through, which the tests then compare with the final size.
    std::function<bool()> condition(const GameRun& run) {
        return [this, &run] {
            if (run.printout().size() <= after) return false;
            atPress = run.printout().size();
            return true;
        };
    }
};

TEST(PrintoutEvents, F5DuringAPrintoutGivesExactlyOneMore) {
    GameRun run;
    PressDuringPrintout first{500}, second{1500};
    run.keys().at(1, F(5)).when(first.condition(run), F(5)).when(second.condition(run), F(5));
    run.start();
    // Two presses during the first printout leave a single one pending, not a queue: the total is
    // two copies, not three.
    EXPECT_TRUE(samePrintout(run.printout(), printoutAtExampleTime + printoutAtExampleTime));
    EXPECT_LT(second.atPress, printoutAtExampleTime.size());  // both presses came during the first
    EXPECT_EQ(run.console.events().trap(5), Trap::on);
}

TEST(PrintoutEvents, F9DuringAPrintoutEndsTheProgramAtTheNextStep) {
    GameRun run;
    PressDuringPrintout press{500};
    run.keys().at(1, F(5)).when(press.condition(run), F(9));
    run.start();
    ASSERT_EQ(run.exitStatus, 0);
    // Not one byte may follow the press, so the program has to notice F9 between pieces of output
    // and not just at the end of the printout.
    EXPECT_EQ(run.printout().size(), press.atPress);
    EXPECT_LT(run.printout().size(), printoutAtExampleTime.size());
    EXPECT_TRUE(printoutAtExampleTime.starts_with(run.printout()));
    // Play uses a screen 40 columns wide; leaving the program has to switch it back to 80.
    EXPECT_EQ(run.screen().width, 80);
}

TEST(PrintoutEvents, F1DuringAPrintoutAbandonsItAndKeepsF5HeldForEver) {
    auto script = [](GameRun& run, PressDuringPrintout& press, bool quit) {
        // The presses at 30 and 31 come long after F1 has taken over, to show that F5 no longer
        // prints.
        run.keys().at(1, F(5)).when(press.condition(run), F(1)).at(30, F(5)).at(31, F(5));
        if (quit) run.keys().at(40, F(9));
        run.start();
    };
    GameRun run;
    PressDuringPrintout press{1000};
    script(run, press, false);
    ASSERT_FALSE(run.exitStatus);
    EXPECT_EQ(run.text(3, 7, 8), "SOLUTION");
    EXPECT_EQ(run.printout().size(), press.atPress);
    EXPECT_LT(run.printout().size(), printoutAtExampleTime.size());
    EXPECT_TRUE(printoutAtExampleTime.starts_with(run.printout()));
    // F1 broke in while F5 was being handled, and that handling never finishes, so the trap is not
    // released. Compare F5AfterF1PrintsTheSecondRevealAndCanBeRepeated, where F1 comes first and
    // F5 ends up on again.
    EXPECT_EQ(run.console.events().trap(5), Trap::held);
    EXPECT_EQ(run.keys().left(), 0u);

    GameRun quitting;
    PressDuringPrintout again{1000};
    // The same script with F9 added shows that the program can still be ended in this state, and
    // that the abandoned printout has not grown meanwhile.
    script(quitting, again, true);
    EXPECT_EQ(quitting.exitStatus, 0);
    EXPECT_EQ(quitting.printout().size(), again.atPress);
}

TEST(PrintoutEvents, F5AfterF1PrintsTheSecondRevealAndCanBeRepeated) {
    GameRun solution;
    solution.keys().at(1, F(1));
    solution.start();
    GameRun run;
    run.keys().at(1, F(1)).at(2, F(5)).at(3, F(5));
    run.start();
    ASSERT_FALSE(run.exitStatus);
    // The recorded printout for the state after F1 is needed twice, once per press, since here the
    // first is over before the second comes.
    EXPECT_TRUE(samePrintout(run.printout(), printoutAfterF1 + printoutAfterF1));
    expectSameScreen(run, solution);
    EXPECT_EQ(run.console.events().trap(5), Trap::on);
}

TEST(PrintoutEvents, F5BeforeTheSortIsAnOrdinaryKey) {
    for (const ConstructionMoment& c : constructionMoments) {
        SCOPED_TRACE(c.during);
        GameRun run;
        // Only the press in play prints; the early one was never held back for later.
        run.keys().when([&] { return c.condition(run); }, F(5)).at(1, F(5));
        run.start();
        ASSERT_FALSE(run.exitStatus);
        // The heading proves that the construction went on to the end despite the early key. Had
        // that press been kept, the printout below would come out twice.
        EXPECT_EQ(run.text(3, 7, 11), "NUMBER LIST");
        EXPECT_TRUE(samePrintout(run.printout(), printoutAtExampleTime));
    }
}

// ---- A printer that fails ----

TEST(PrinterFailure, TheMessageShowsTheProgramWaitsForAKeyAndEndsWithIt) {
    struct Case {
        std::size_t after;
        const char* message;
    } cases[] = {{1000, "Out of paper"}, {0, "Device timeout"}};
    // Searches the whole screen, since the test fixes the wording of the report but not the row it
    // appears in.
    auto onScreen = [](const GameRun& run, const std::string& text) {
        for (int row = 1; row <= 25; ++row) {
            if (run.text(row).find(text) != std::string::npos) return true;
        }
        return false;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        GameRun waiting;  // a key typed before the report showed does not answer it
        waiting.devices.printer.failAfter(c.after, c.message);
        waiting.keys().at(1, F(5)).when([&] { return waiting.printout().size() >= c.after; }, key('x'));
        waiting.start();
        // The early x must be discarded: if it stayed in the keyboard buffer, it would answer the
        // prompt at once and the program would end before the message could be read.
        EXPECT_FALSE(waiting.exitStatus);
        EXPECT_TRUE(onScreen(waiting, c.message));
        EXPECT_TRUE(onScreen(waiting, "Hit any key to return to system"));

        GameRun run;
        run.devices.printer.failAfter(c.after, c.message);
        run.keys().at(1, F(5)).type("x", 20);
        run.start();
        ASSERT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.exitMessage, c.message);
        EXPECT_TRUE(run.exitByPrinter);
        // The clock shows that the program really waited for the x typed at 20 and did not end by
        // itself earlier.
        EXPECT_GE(run.devices.clock.now(), 20);
        EXPECT_TRUE(onScreen(run, c.message));
        EXPECT_TRUE(onScreen(run, "Hit any key to return to system"));
        // What the printer took before failing stays as it is: exactly c.after bytes, with nothing
        // sent again and nothing added after the error.
        EXPECT_EQ(run.printout().size(), c.after);
        EXPECT_TRUE(printoutAtExampleTime.starts_with(run.printout()));
    }
}

}  // namespace
}  // namespace numcross::testing
