// SPDX-License-Identifier: MIT
// Which keys play answers: letters by their first character only, in either case; everything
// else is dropped without a sound.
#include <gtest/gtest.h>

#include <string>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// Keys: letters by their first character only; everything else is dropped without a sound.

struct Junk {
    // An extended flag and a code: the same number means different keys with and without the flag.
    RawKey key;
    const char* name;
};

// Many rows carry a code that means something only with the other setting of the flag: a plain H
// must not act as Up, nor an extended 78 as N. A and D are absent because the placement loop
// answers them.
const Junk junkKeys[] = {
    {key('H'), "H (code of Up)"},
    {key('K'), "K (code of Left)"},
    {key('M'), "M (code of Right)"},
    {key('P'), "P (code of Down)"},
    {key('x'), "x"},
    {key('Z'), "Z"},
    {key('7'), "7"},
    {key(' '), "space"},
    {key('\r'), "Enter"},
    {key('\x1b'), "Escape"},
    {key('\0'), "NUL alone"},
    {key('\xff'), "character 255"},
    {{true, 71}, "Home"},
    {{true, 73}, "Page Up"},
    {{true, 79}, "End"},
    {{true, 81}, "Page Down"},
    {{true, 82}, "Insert"},
    {{true, 83}, "Delete"},
    {{true, 'N'}, "extended 78 (the code of N)"},
    {{true, 'n'}, "extended 110 (the code of n)"},
    {{true, 'a'}, "extended 97 (the code of a)"},
    {{true, 'd'}, "extended 100 (the code of d)"},
    {F(2), "F2"},
    {F(3), "F3"},
    {F(4), "F4"},
    {F(6), "F6"},
    {F(7), "F7 (scan code 65, the code of A)"},
    {F(8), "F8"},
    {F(10), "F10 (scan code 68, the code of D)"},
};

TEST(Keys, TheListLoopIgnoresEverythingButArrowsAndN) {
    std::vector<Junk> keys(std::begin(junkKeys), std::end(junkKeys));
    // A and D place a picked number, and in the list loop nothing is picked yet, so here they
    // count as junk too.
    keys.push_back({key('A'), "A"});
    keys.push_back({key('a'), "a"});
    keys.push_back({key('D'), "D"});
    keys.push_back({key('d'), "d"});
    Play base;
    // The same play without the junk keys gives the state that each run below must end in.
    base.toEntry(30).go();
    PlayState expected = stateOf(base);
    for (const Junk& junk : keys) {
        SCOPED_TRACE(junk.name);
        Play run;
        // Pressed twice, so that a key which upsets the reading of the one after it shows as well.
        run.toEntry(30).press(junk.key).press(junk.key).go();
        // Without this check a run that stopped before reading the junk would pass.
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_TRUE(run.sounds().empty());
        expectSameState(stateOf(run), expected, junk.name);
    }
}

TEST(Keys, ThePlacementLoopIgnoresEverythingButArrowsAndTheThreeLetters) {
    Play base;
    base.pick(30).press({down(), right()}).go();
    PlayState expected = stateOf(base);
    // Grid (2, 2) is screen row 2 + 3 and column 2 + 25, which shows that the pick and both arrows
    // took effect before the comparison starts.
    ASSERT_EQ(base.cursor(), std::pair(5, 27));
    for (const Junk& junk : junkKeys) {
        SCOPED_TRACE(junk.name);
        Play run;
        run.pick(30).press({down(), right()}).press(junk.key).press(junk.key).go();
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_TRUE(run.sounds().empty());
        expectSameState(stateOf(run), expected, junk.name);
    }
}

TEST(Keys, LowerCaseLettersActLikeCapitals) {
    struct Case {
        // The first letter is read by the list loop and the second by the placement loop.
        std::string upper, lower;
        int entry;
    };
    // 136 (entry 1) fits down from grid (1, 8) and not across; 4777 (entry 26) fits across from (1, 1).
    const Case cases[] = {{"NA", "na", 1}, {"ND", "nd", 1}, {"NN", "nn", 1}, {"NA", "na", 26}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upper + " against " + c.lower + " for entry " + std::to_string(c.entry));
        auto script = [&](Play& run, const std::string& letters) {
            run.toEntry(c.entry).press(key(letters[0]));
            // Entry 1 needs the move for its D to match; entry 26 fits across from grid (1, 1),
            // where a pick starts.
            if (c.entry == 1) run.toCell(1, 8);
            run.press(key(letters[1])).go();
        };
        Play upper, lower;
        script(upper, c.upper);
        script(lower, c.lower);
        EXPECT_EQ(answersIn(upper.sounds()), answersIn(lower.sounds()));
        expectSameState(stateOf(lower), stateOf(upper), "lower case");
    }
    // The loop above would also pass if both cases of a letter were ignored alike, so the answers
    // to lower case a and d are pinned down here.
    Play across;
    across.pick(26).press(key('a')).go();
    EXPECT_EQ(answersIn(across.sounds()), Answers{"MATCH"});
    Play down;
    down.pick(1).toCell(1, 8).press(key('d')).go();
    EXPECT_EQ(answersIn(down.sounds()), Answers{"MATCH"});
    // 136 does not fit across from grid (1, 1), so a small a has to be able to miss as well.
    Play noGood;
    noGood.pick(1).press(key('a')).go();
    EXPECT_EQ(answersIn(noGood.sounds()), Answers{"NO GOOD"});
}

}  // namespace
}  // namespace numcross::testing
