// SPDX-License-Identifier: MIT
// F1, F5 and F9 in the middle of play.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// The function keys in the middle of play.

struct Interruption {
    // Given to SCOPED_TRACE, so that a failure names the point of play it came from.
    const char* what;
    std::function<void(Play&)> before;  // ends with the key after which F5 comes
    double after;                       // seconds after that key
    // Runs after F5 in one play and without it in the other, so it must be playable from the state
    // that before leads to.
    std::function<void(Play&)> rest;
};

// The delays choose the stage of play that F5 meets. Entry 1 placed across at grid (1, 1) is still
// in its tune after 0.5 seconds and in the idle count after 2.0, and the window-closing test below
// counts on the same times. If a tune changes its length, these delays have to move with it.
const Interruption interruptions[] = {
    {"in the list loop", [](Play& r) { r.toEntry(45); }, 0.02,
     [](Play& r) { r.listArrow(Arrow::down).press(key('N')); }},
    {"in the placement loop", [](Play& r) { r.pick(1).toCell(2, 5); }, 0.02,
     [](Play& r) {
         // From grid (2, 5) one step up and three to the right lead to (1, 8), where 136 fits
         // down, so D ends in a match if F5 left both the cursor and the picked number alone.
         r.press(up()).press({right(), right(), right()}).press(key('D'));
     }},
    {"during the match tune", [](Play& r) { r.place(1, 1, 8, false); }, 0.7, [](Play& r) { r.pick(2); }},
    {"during the idle count of NO GOOD across", [](Play& r) { r.place(1, 1, 1, true); }, 2.0,
     [](Play& r) { r.pick(3).press(right()); }},
    {"during the tune of NO GOOD down", [](Play& r) { r.place(1, 1, 1, false); }, 0.3, [](Play& r) { r.pick(3); }},
    {"during the tune of ALREADY USED", [](Play& r) { r.pick(exampleStarterEntry); }, 1.0,
     [](Play& r) { r.listArrow(Arrow::right).press(key('N')); }},
};

TEST(FunctionKeys, F5PrintsAndPlayGoesOnExactlyWhereItWas) {
    // One fixture serves every interruption, so the printout has to be the same whichever stage
    // play has reached.
    const std::string printout = fixture("printout-12.34.56.78.prn");
    // Checked before the loop, so that a fixture cut short stops the test here instead of failing
    // the comparison in each of the twelve runs (six interruptions, with and without the rest).
    ASSERT_EQ(printedLines(printout), 100);
    for (const Interruption& at : interruptions) {
        SCOPED_TRACE(at.what);
        // Stopped right after the printout, and after the keys that follow it.
        for (bool withRest : {false, true}) {
            // Both plays get the same script and only one gets F5, so a difference between them
            // can come only from the printing.
            Play plain, printed;
            for (Play* run : {&plain, &printed}) {
                at.before(*run);
                // Has to follow before, because the delay counts from the last key scripted so
                // far.
                if (run == &printed) run->pressDuring(at.after, F(5));
                if (withRest) at.rest(*run);
                run->go();
            }
            EXPECT_EQ(plain.printout(), "");
            EXPECT_EQ(printed.printout(), printout);
            // Printing in the middle of a tune must neither drop a sound nor add one.
            EXPECT_EQ(printed.sounds(), plain.sounds());
            expectSameState(stateOf(printed), stateOf(plain),
                            withRest ? "after the keys that follow" : "right after F5");
            EXPECT_FALSE(printed.exitStatus);
        }
    }
}

TEST(FunctionKeys, F5TwiceInThePlacementLoopPrintsTwice) {
    Play run;
    run.pick(1).press(F(5)).press(right()).press(F(5)).go();
    // Each F5 prints the 100 lines of a full printout, hence 2 x 100.
    EXPECT_EQ(printedLines(run.printout()), 200);
    // A pick starts at grid (1, 1), which is screen (4, 26); the single Right between the two
    // printouts makes it (4, 27).
    EXPECT_EQ(run.cursor(), std::pair(4, 27));
    // The number picked before the first F5 is still in hand after the second.
    EXPECT_EQ(run.game.pickedText, "136");
}

TEST(FunctionKeys, F1AbandonsPlayAndOnlyF5AndF9StillWork) {
    struct Case {
        const char* what;
        // Called on three separate plays per case, so it must keep no state of its own between
        // calls.
        std::function<void(Play&)> toF1;  // the keys up to F1, F1 included
    };
    const Case cases[] = {
        {"in the list loop", [](Play& r) { r.toEntry(30).press(F(1)); }},
        {"in the placement loop", [](Play& r) { r.pick(1).toCell(1, 8).press(F(1)); }},
        {"during NO GOOD's idle count", [](Play& r) { r.place(1, 1, 1, true).pressDuring(2.0, F(1)); }},
        {"during the match tune", [](Play& r) { r.place(1, 1, 8, false).pressDuring(1.0, F(1)); }},
    };
    // After F1 the printout has its own fixture, again one for all cases: it must not depend on
    // where play was abandoned.
    const std::string printout = fixture("printout-12.34.56.78-after-F1.prn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play solution, keysAfter;
        c.toF1(solution);
        c.toF1(keysAfter);
        // The letters and arrows that steer play, a second F1 and keys without a meaning are all
        // tried, and another D comes at the end.
        keysAfter.type("NnAaDd").press({up(), down(), left(), right(), F(1), F(2), key('x')}).type("D");
        solution.go();
        keysAfter.go();
        EXPECT_EQ(solution.text(3, 7, 8), "SOLUTION");
        // Shows that the keys were really read and dropped; keys left waiting would give the same
        // state and prove nothing.
        EXPECT_EQ(keysAfter.keys().left(), 0u);
        EXPECT_EQ(answersIn(keysAfter.sounds()), answersIn(solution.sounds()));
        expectSameState(stateOf(keysAfter), stateOf(solution), "keys after F1");
        EXPECT_EQ(keysAfter.game.guessCount, 0);  // even the miss of the idle count is not counted
        EXPECT_FALSE(keysAfter.exitStatus);

        Play printAndQuit;
        c.toF1(printAndQuit);
        // Dropped letters stand before and after F5, so the printout must be unaffected by them
        // and F9 must still be obeyed after them.
        printAndQuit.type("N").press(F(5)).press(key('A')).press(F(9)).type("N");
        printAndQuit.go();
        EXPECT_EQ(printAndQuit.printout(), printout);
        EXPECT_EQ(printAndQuit.exitStatus, 0);
    }
}

TEST(FunctionKeys, F9EndsTheProgramFromAnyPointOfPlay) {
    struct Case {
        const char* what;
        std::function<void(Play&)> script;
        // The guessCount expected at the end. A miss counts only once its NO GOOD is over: F9 two
        // seconds in leaves 0, while F9 after the whole answer leaves 1.
        int guesses;
    };
    const Case cases[] = {
        {"in the list loop", [](Play& r) { r.toEntry(40).press(F(9)); }, 0},
        {"in the placement loop", [](Play& r) { r.pick(40).toCell(5, 5).press(F(9)); }, 0},
        {"during the idle count, before the guess is counted",
         [](Play& r) { r.place(1, 1, 1, true).pressDuring(2.0, F(9)); }, 0},
        {"during the match tune", [](Play& r) { r.place(1, 1, 8, false).pressDuring(0.5, F(9)); }, 0},
        {"after a miss", [](Play& r) { r.place(1, 1, 1, false).press(F(9)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play run;
        c.script(run);
        run.type("NNA");  // never read
        run.go();
        EXPECT_EQ(run.exitStatus, 0);
        // Wherever play is left, the screen must end up 80 columns wide with the key label line
        // on.
        EXPECT_EQ(run.screen().width, 80);
        EXPECT_TRUE(run.screen().keyLabelLine);
        EXPECT_EQ(run.game.guessCount, c.guesses);
    }
}

TEST(FunctionKeys, ClosingTheWindowEndsTheProgramAtOnceAsF9DoesEvenInATune) {
    struct Case {
        const char* what;
        std::function<void(Play&)> script;
        double closeAfter;  // seconds after the script's last key
        // True where closeAfter falls while notes are sounding, as 1.2 seconds does in the match
        // tune of about 1.5.
        bool cutsATune;
    };
    const Case cases[] = {
        {"during construction", [](Play&) {}, -1.0, false},
        {"in the list loop", [](Play& r) { r.toEntry(40); }, 0.5, false},
        {"in the middle of the no good tune", [](Play& r) { r.place(1, 1, 1, true); }, 0.5, true},
        {"during the idle count", [](Play& r) { r.place(1, 1, 1, true); }, 2.0, false},
        {"in the middle of the match tune", [](Play& r) { r.place(1, 1, 8, false); }, 1.2, true},
        {"in the solution display", [](Play& r) { r.press(F(1)); }, 0.5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play run;
        c.script(run);
        // The construction case has no keys and a delay of -1.0, so its sum can fall below zero;
        // the clamp then closes the window at time 0.
        double closeAt = std::max(0.0, run.lastKeyAt + c.closeAfter);
        run.keys().closeAt(closeAt, F(9));
        run.type("NNA");  // never read
        run.go();
        EXPECT_EQ(run.exitStatus, 0);
        EXPECT_EQ(run.screen().width, 80);
        EXPECT_TRUE(run.screen().keyLabelLine);
        EXPECT_NEAR(run.now(), closeAt, 1e-9);  // not a moment of the tune or the pause later
        const auto& stops = run.devices.tones.stops();
        if (c.cutsATune) {
            // Must be an ASSERT, since back() on an empty vector is undefined.
            ASSERT_FALSE(stops.empty());
            // The last stop of the tones falls at the moment of closing, so the tune is cut there
            // and not played out.
            EXPECT_NEAR(stops.back(), closeAt, 1e-9);
        }
    }
}

}  // namespace
}  // namespace numcross::testing
