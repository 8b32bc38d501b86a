// SPDX-License-Identifier: MIT
// What the player is told beside the screen: the puzzle, how far it is, what it is kept as, and
// where F5 printed, from what the game hands its clock, printer and keeper.
#include "app/puzzle_report.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "devices/headless.h"
#include "files.h"

namespace numcross::testing {
namespace {

const TimeOfDay example{12, 34, 56, 78};

Answer match(int entry) { return {entry, Answer::Way::across, 1, 1, Answer::Outcome::match}; }
Answer noGood(int entry) { return {entry, Answer::Way::down, 2, 3, Answer::Outcome::noGood}; }

KeptPuzzle withMatches(int matches, std::vector<Answer> more = {}) {
    KeptPuzzle kept{example, {}};
    for (int i = 0; i < matches; ++i) kept.answers.push_back(match(i + 2));
    for (const Answer& a : more) kept.answers.push_back(a);
    return kept;
}

// A home and a state folder of the test's own, named before anything reads them.
struct OwnHome {
    TempDir folder;
    OwnHome() {
        setenv("HOME", folder.path.c_str(), 1);
        setenv("XDG_STATE_HOME", (folder / "state").c_str(), 1);
    }
};

class PuzzleReportTest : public ::testing::Test {
protected:
    OwnHome home;
    VirtualClock clock{example};
    PrinterCapture printer_{clock};
    KeptFiles files{keptFolder()};
    std::vector<std::pair<std::string, std::string>> told;
    PuzzleReport::Show show = [this](const std::string& status, const std::string& notice) {
        told.emplace_back(status, notice);
    };
};

TEST_F(PuzzleReportTest, APuzzleFromItsFirstScreenToItsLastMatch) {
    PuzzleReport r(clock, printer_, home.folder / "numcross.prn", files, std::nullopt);
    r.showOn(show);
    EXPECT_EQ(told.back().first, "numcross");
    r.timeOfDay();  // the game's seed
    EXPECT_EQ(told.back().first, "numcross — 12:34:56.78 — 0 of 77 placed");

    r.keep(withMatches(0, {noGood(5)}));
    EXPECT_EQ(told.back().first, "numcross — 12:34:56.78 — 0 of 77 placed — kept as ~/state/numcross/12.34.56.78");
    r.keep(withMatches(23, {noGood(5)}));
    EXPECT_EQ(told.back().first, "numcross — 12:34:56.78 — 23 of 77 placed — kept as ~/state/numcross/12.34.56.78");

    ASSERT_TRUE(r.beginPrintout(1));
    EXPECT_EQ(r.send("PUZZLE", 1), 6u);
    r.endPrintout();
    EXPECT_EQ(told.back().second, "printed to ~/numcross.prn");
    EXPECT_EQ(r.printouts(), 1);
    EXPECT_EQ(printer_.bytes(), "PUZZLE");

    r.keep(withMatches(76));
    r.solved(withMatches(77));  // the last MATCH
    EXPECT_EQ(told.back().first, "numcross — 12:34:56.78 — solved: all 77 placed");
    EXPECT_EQ(told.back().second, "");
    bool unreadable = true;
    EXPECT_EQ(solvedStats(keptFolder(), unreadable).rfind("1 puzzle solved", 0), 0u) << "the record of solved puzzles";
    EXPECT_FALSE(unreadable);
}

TEST_F(PuzzleReportTest, ThePuzzleKeptIsSaidOnlyWhileItIs) {
    struct Case {
        const char* what;
        std::optional<KeptPuzzle> resumed;
        bool shown;  // the solution shown: forgotten before it is solved
        std::string status;
    };
    const Case cases[] = {
        {"played on: its placed numbers counted", withMatches(9, {noGood(3)}), false,
         "numcross — 12:34:56.78 — 9 of 77 placed — kept as ~/state/numcross/12.34.56.78"},
        {"its solution shown", withMatches(9), true, "numcross — 12:34:56.78 — 9 of 77 placed"},
    };
    for (const Case& c : cases) {
        PuzzleReport r(clock, printer_, "-", files, c.resumed);
        r.showOn(show);
        if (c.shown) r.forget(example);
        EXPECT_EQ(told.back().first, c.status) << c.what;
    }
}

TEST_F(PuzzleReportTest, APrintoutIsCountedWhenItHadBytes) {
    PuzzleReport r(clock, printer_, "-", files, std::nullopt);
    r.showOn(show);
    ASSERT_TRUE(r.beginPrintout(1));
    r.endPrintout();  // F1 or F9 before its first byte
    EXPECT_EQ(r.printouts(), 0);
    EXPECT_EQ(told.back().second, "");
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(r.beginPrintout(1));
        r.send("X", 1);
        r.endPrintout();
    }
    EXPECT_EQ(r.printouts(), 2);
    EXPECT_EQ(r.printedTo(), "standard output");
    EXPECT_EQ(told.back().second, "printed to standard output");
}

// A printer that fails after the first lines of a printout (a PDF that cannot be written at its
// last line, a full disk) printed nothing whole: the line after the game must not count it.
TEST_F(PuzzleReportTest, APrintoutThatFailsIsNotCounted) {
    PuzzleReport r(clock, printer_, "-", files, std::nullopt);
    r.showOn(show);
    printer_.failAfter(3, "Device I/O error");
    ASSERT_TRUE(r.beginPrintout(1));
    r.send("ABC", 1);
    EXPECT_THROW(r.send("D", 1), PrinterFailure);
    r.endPrintout();  // the way out ends the printout that failed
    EXPECT_EQ(r.printouts(), 0);
    EXPECT_EQ(told.back().second, "");
}

}  // namespace
}  // namespace numcross::testing
