// SPDX-License-Identifier: MIT
// Long random key streams against the tests' own model of play.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// Long random key streams against the test's own model of play.

// What play does with each key, as the rules of the game tell it, independent of the game's code.
struct PlayModel {
    // Held by reference, so the puzzle must outlive the model and every copy of it; the test
    // copies the model once per key.
    const Puzzle& p;
    Slot list;
    bool placing = false;
    // Screen coordinates, as the game keeps its cursor: grid cell (r, c) is at row r + 3, column c
    // + 25, so 4, 26 is cell (1, 1) and the board ends at 18, 40.
    int boardRow = 4, boardCol = 26;
    int pickedIndex = 1;
    // Entries count from 1, so index 0 stays false; the whole array is compared with the game's
    // flags.
    std::array<bool, NumberListData::capacity + 1> used{};
    int guessCount = 0, matches = 0, alreadyUsed = 0, printouts = 0;
    // An answer sets colourInForce at once, but the readout takes it over only at the next arrow
    // in the list, hence two fields.
    int colourInForce = 4, readoutColour = 4;
    int printoutSize = 0;  // bytes of one printout of this puzzle
    std::string message = blanks19;
    // Indexed from 1 like the grid; row 0 and column 0 are spare.
    std::array<std::array<char, 16>, 16> board{};  // shown digits, ' ' for none

    // The starter number counts as used from the outset and its digits already stand on the board,
    // running down one column.
    explicit PlayModel(const Puzzle& puzzle) : p(puzzle) {
        for (int i = 1; i <= 78; ++i) used[i] = i == p.starterIndex;
        for (auto& row : board) row.fill(' ');
        for (int k = 0; k < p.starterRun.length; ++k)
            board[p.starterRun.row + k][p.starterRun.column] =
                static_cast<char>('0' + p.grid(p.starterRun.row + k, p.starterRun.column));
    }

    // Mirrors one key. The order of the tests matters: F5 works in either state and changes
    // nothing else, N is looked at before A and D, and what is left can only be an arrow or a key
    // without effect.
    void press(RawKey k) {
        if (k == F(5)) {
            ++printouts;
            return;
        }
        // An extended key's code is a scan code and may equal a letter's: extended 68 must not
        // pass for 'D'.
        bool letter = !k.extended;
        char c = static_cast<char>(k.code);
        if (letter && (c == 'N' || c == 'n')) {
            // N while placing gives the number up: no guess is counted, and the message and colour
            // stay as they are.
            if (placing)
                placing = false;
            else if (used[pickedIndex]) {
                ++alreadyUsed;
                message = "ALREADY USED       ";
                colourInForce = 5;
            } else {
                // Each pick starts again at cell (1, 1), wherever the last placement ended, and
                // clears an earlier ALREADY USED.
                placing = true;
                boardRow = 4;
                boardCol = 26;
                message = blanks19;
            }
            return;
        }
        // Outside placing, A and D fall through to the test for extended keys below and do
        // nothing.
        if (placing && letter && (c == 'A' || c == 'a' || c == 'D' || c == 'd')) {
            bool across = c == 'A' || c == 'a';
            int row = boardRow - 3, column = boardCol - 25;
            // The fit is judged against the solution grid, not the digits shown so far, so the
            // order of placements has no influence on it.
            if (fitsAt(p.grid, p.values[pickedIndex], row, column, across)) {
                std::string digits = digitsOf(p.values[pickedIndex]);
                for (std::size_t i = 0; i < digits.size(); ++i)
                    board[row + (across ? 0 : i)][column + (across ? i : 0)] = digits[i];
                used[pickedIndex] = true;
                ++matches;
                colourInForce = 5;
            } else {
                ++guessCount;
            }
            // Hit or miss, the try is over and play returns to the list; a miss leaves
            // colourInForce alone.
            message = blanks19;
            placing = false;
            return;
        }
        if (!k.extended) return;
        std::optional<Arrow> arrow;
        if (k == up()) arrow = Arrow::up;
        if (k == down()) arrow = Arrow::down;
        if (k == left()) arrow = Arrow::left;
        if (k == right()) arrow = Arrow::right;
        if (!arrow) return;
        if (placing) {
            // The cursor stops at the edges of the board and does not wrap.
            if (*arrow == Arrow::up && boardRow > 4) --boardRow;
            if (*arrow == Arrow::down && boardRow < 18) ++boardRow;
            if (*arrow == Arrow::left && boardCol > 26) --boardCol;
            if (*arrow == Arrow::right && boardCol < 40) ++boardCol;
        } else {
            list = moved(list, *arrow);
            pickedIndex = entryOfSlot(list);
            // Set on every arrow in the list, whether or not the slot changed.
            readoutColour = colourInForce;
        }
    }
};

// The answers heard so far, counted as the tone log grows (a tune is logged whole, between two
// event checks).
struct AnswerCount {
    // Index of the first sound not yet counted. It relies on the log only ever growing.
    std::size_t heardUpTo = 0;
    int noGood = 0, match = 0, alreadyUsed = 0, other = 0;
    void update(const std::vector<Sound>& log) {
        // The conditional chain yields the counter itself, so the increment lands in exactly one
        // of the four; an unknown answer goes to other, which must stay 0.
        for (const std::string& a : answersIn({log.begin() + heardUpTo, log.end()}))
            ++(a == "NO GOOD" ? noGood : a == "MATCH" ? match : a == "ALREADY USED" ? alreadyUsed : other);
        heardUpTo = log.size();
    }
};

// The differences between the game and the model, as text; empty when they agree.
std::string differences(const Play& run, const PlayModel& m, const AnswerCount& heard) {
    std::ostringstream out;
    const Game& g = run.game;
    // The text comes as a callable, so it is built only for a check that fails.
    auto check = [&](bool ok, auto what) {
        if (!ok) out << what() << "; ";
    };
    auto pair = [](int a, int b) { return std::to_string(a) + "," + std::to_string(b); };
    check(g.listCursorRow == m.list.row && g.listCursorCol == m.list.column, [&] {
        return "list cursor " + pair(g.listCursorRow, g.listCursorCol) + " expected " + pair(m.list.row, m.list.column);
    });
    check(g.pickedIndex == m.pickedIndex, [&] { return "pickedIndex " + pair(g.pickedIndex, m.pickedIndex); });
    // The placement cursor is compared only while placing; in the list, the screen cursor has to
    // be on the list slot instead.
    if (m.placing) {
        check(g.boardCursorRow == m.boardRow && g.boardCursorCol == m.boardCol, [&] {
            return "placement cursor " + pair(g.boardCursorRow, g.boardCursorCol) + " expected " +
                   pair(m.boardRow, m.boardCol);
        });
        check(run.cursor() == std::pair(m.boardRow, m.boardCol),
              [] { return "screen cursor not on the placement cursor"; });
    } else {
        check(run.cursor() == std::pair(m.list.row, m.list.column),
              [] { return "screen cursor not on the list slot"; });
    }
    check(g.NumberList.used == m.used, [] { return "used flags"; });
    check(g.guessCount == m.guessCount, [&] { return "guessCount " + pair(g.guessCount, m.guessCount); });
    check(run.text(24, 1, 19) == m.message,
          [&] { return "message line [" + run.text(24, 1, 19) + "] expected [" + m.message + "]"; });
    check(run.text(20, 29, 9) == "#=" + rightAligned(m.p.values[m.pickedIndex], 7),
          [&] { return "readout " + run.text(20, 29, 9); });
    // Column 37 is the last of the readout's nine (29 to 37); the number is right-aligned, so a
    // digit is there whatever its length.
    check(run.cell(20, 37).foreground == m.readoutColour,
          [&] { return "readout colour " + std::to_string(run.cell(20, 37).foreground); });
    check(run.text(21, 28, 13) == (m.guessCount > 0 ? guessLine(m.guessCount) : std::string(13, ' ')),
          [&] { return "guess line [" + run.text(21, 28, 13) + "]"; });
    // Stops at the first wrong cell, to keep the report short.
    for (int r = 1, wrong = 0; r <= 15 && !wrong; ++r) {
        for (int c = 1; c <= 15 && !wrong; ++c) {
            // Three kinds of cell: a 0 in the grid is a blocked one, an open one without a digit
            // is a space in its own colours, and the rest show the digit placed.
            Cell expected = m.p.grid(r, c) == 0    ? Cell{' ', 15, 14}
                            : m.board[r][c] == ' ' ? Cell{' ', 0, 3}
                                                   : Cell{static_cast<unsigned char>(m.board[r][c]), 14, 3};
            if (!(run.cell(r + 3, c + 25) == expected))
                wrong = 1, out << "board cell " << r << "," << c << " is " << cellText(run.cell(r + 3, c + 25)) << "; ";
        }
    }
    for (int i = 1; i <= 78; ++i) {
        Field f = fieldOfEntry(i);
        // The last column of the field holds a digit for any length of number: colour 5 when used,
        // 3 when not.
        if (run.cell(f.row, f.column + f.width - 1).foreground != (m.used[i] ? 5 : 3)) {
            out << "panel colour of entry " << i << "; ";
            break;
        }
    }
    check(heard.noGood == m.guessCount, [] { return "NO GOOD tunes"; });
    check(heard.match == m.matches, [] { return "MATCH tunes"; });
    check(heard.alreadyUsed == m.alreadyUsed, [] { return "ALREADY USED tunes"; });
    check(heard.other == 0, [] { return "other sounds"; });
    // Compares total bytes, so a missing, extra or cut printout shows, but not a wrong character
    // in one.
    check(static_cast<int>(run.printout().size()) == m.printouts * m.printoutSize, [] { return "printouts"; });
    return out.str();
}

// A random key: arrows most, the three letters in both cases, junk of every kind, F5 now and
// then, and sometimes the way to a number that fits (so that matches happen).
std::vector<RawKey> randomKeys(std::mt19937& random, const PlayModel& m) {
    std::uniform_int_distribution<int> percent(0, 99), byte(0, 255);
    auto one = [&](std::string_view from) {
        return key(from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]);
    };
    // The limits below are cumulative: 35% arrows, 12% each for N, A or D and junk characters, 8%
    // junk extended keys, 1% F5, and the remaining 20% a whole walk to a number.
    int roll = percent(random);
    if (roll < 35) {
        constexpr Arrow arrows[] = {Arrow::up, Arrow::down, Arrow::left, Arrow::right};
        return {arrowKey(arrows[percent(random) % 4])};
    }
    if (roll < 47) return {one("Nn")};
    if (roll < 59) return {one("AaDd")};
    if (roll < 71) {
        for (;;) {
            int c = byte(random);
            // strchr also finds the terminating zero, so without the second test character 0 would
            // never be sent.
            if (!std::strchr("NnAaDd", c) || c == 0) return {key(static_cast<char>(c))};
        }
    }
    if (roll < 79) {
        for (;;) {
            int code = byte(random);
            bool arrow = code == 72 || code == 75 || code == 77 || code == 80;
            bool event = code == 59 || code == 63 || code == 67;  // F1, F5 and F9
            // Arrows and the event keys are drawn again: F5 has its own share below, and the model
            // knows nothing of F1 and F9.
            if (!arrow && !event) return {RawKey{true, static_cast<unsigned char>(code)}};
        }
    }
    if (roll < 80) return {F(5)};
    // The way to a number and, mostly, to a place where it fits.
    std::vector<RawKey> keys;
    Slot from = m.list;
    // This N gives up the placement in hand and leaves the list slot alone, so the path from
    // m.list still holds.
    if (m.placing) keys.push_back(key('N'));
    int entry = std::uniform_int_distribution<int>(1, 78)(random);
    for (Arrow a : pathBetween(from, slotOfEntry(entry))) keys.push_back(arrowKey(a));
    // If the entry is already used, this N only answers so; the arrows that follow then walk the
    // list and the final letter does nothing.
    keys.push_back(one("Nn"));
    GridRun target;
    if (percent(random) < 65) {
        std::vector<GridRun> places;
        for (const GridRun& r : m.p.runs)
            if (r.value == m.p.values[entry]) places.push_back(r);
        // Needs at least one run with the entry's value: with none, size() - 1 would wrap round.
        target = places[std::uniform_int_distribution<std::size_t>(0, places.size() - 1)(random)];
    } else {
        std::uniform_int_distribution<int> cell(1, 15);
        target = {percent(random) < 50, cell(random), cell(random), 0, 0};
    }
    // Counted from cell (1, 1), where a pick puts the cursor: row 5 takes four downs.
    for (int r = 1; r < target.row; ++r) keys.push_back(down());
    for (int c = 1; c < target.column; ++c) keys.push_back(right());
    keys.push_back(one(target.across ? "Aa" : "Dd"));
    return keys;
}

TEST(RandomKeys, NeverBreakAnInvariantAndAlwaysAgreeWithTheModel) {
    constexpr int seeds = 20, keysPerSeed = 1500;
    for (int seed = 1; seed <= seeds; ++seed) {
        // 8640000 is the hundredths of a second in a day. Seed 2 gives 1078282, which is
        // 02:59:42.82.
        TimeOfDay time = seed == 1 ? exampleTime : timeFromHundredths(seed * 539141 % 8640000);
        Puzzle p = puzzleAt(time);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + timeText(time));
        std::mt19937 random(seed);
        Play run(time);
        PlayModel model(p);
        model.printoutSize = static_cast<int>(printoutOf(time).size());

        // The model before each key, to be compared when that key comes due.
        struct Due {
            double time;
            PlayModel expected;
            std::string key;
        };
        std::vector<Due> due;
        int keysScripted = 0;
        // May run past keysPerSeed, since a walk is scripted whole.
        while (keysScripted < keysPerSeed) {
            for (RawKey k : randomKeys(random, model)) {
                run.press(k);
                // The copy is taken before model.press, so it holds the effect of the keys before
                // this one and not of this one.
                due.push_back(
                    {run.lastKeyAt, model, (k.extended ? "extended " : "character ") + std::to_string(k.code)});
                model.press(k);
                ++keysScripted;
            }
        }

        // At every event check: the invariants; when a key comes due, the model of the keys before it.
        std::string failure;
        std::size_t nextDue = 0;
        AnswerCount heard;
        auto previousUsed = p.gameList.used;
        // Runs inside run.go() and captures locals by reference; returning true ends the run at
        // the first failure.
        run.watchers.push_back([&] {
            if (run.now() < Play::firstKeyAt) return false;  // play has not begun
            const Game& g = run.game;
            const auto& used = g.NumberList.used;
            bool listSlot = std::find(slotColumns.begin(), slotColumns.end(), g.listCursorCol) != slotColumns.end() &&
                            g.listCursorRow >= 4 && g.listCursorRow <= lastRowOf(g.listCursorCol);
            bool boardCell =
                g.boardCursorRow >= 4 && g.boardCursorRow <= 18 && g.boardCursorCol >= 26 && g.boardCursorCol <= 40;
            bool onlyUp = true;
            if (std::memcmp(used.data(), previousUsed.data(), sizeof used) != 0) {
                // A flag may go from 0 to 1 but never back.
                for (std::size_t i = 0; i < used.size(); ++i) onlyUp = onlyUp && used[i] >= previousUsed[i];
                previousUsed = used;
            }
            if (!listSlot)
                failure = "the list cursor left the slots";
            else if (!boardCell)
                failure = "the placement cursor left the board";
            else if (!onlyUp)
                failure = "a used flag went back to 0";
            else if (std::memcmp(&g.Grid, &p.grid, sizeof p.grid) != 0)
                failure = "the Grid changed";
            else if (std::memcmp(g.NumberList.value.data(), p.gameList.value.data(), sizeof p.gameList.value) != 0 ||
                     g.NumberList.count != 78)
                failure = "the numbers changed";
            else if (nextDue < due.size() && run.now() >= due[nextDue].time) {
                // The tunes must be counted up to now before the comparison, which checks their
                // numbers against the model.
                heard.update(run.sounds());
                std::string wrong = differences(run, due[nextDue].expected, heard);
                if (!wrong.empty())
                    failure = "before key " + std::to_string(nextDue) + " (" + due[nextDue].key + "): " + wrong;
                ++nextDue;
            }
            return !failure.empty();
        });
        run.go();
        ASSERT_EQ(failure, "");
        EXPECT_EQ(nextDue, due.size());
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_FALSE(run.exitStatus);
        // No key comes due after the last one, so its effect is compared here with the finished
        // model.
        heard.update(run.sounds());
        EXPECT_EQ(differences(run, model, heard), "") << "at the end";
        EXPECT_EQ(run.game.guessCount, heard.noGood);  // the count of the "O4C2P1" tunes
        // Guards the test itself: a stream without a match or a miss would leave those paths
        // untried.
        EXPECT_GT(model.matches, 0) << "the stream should have placed some numbers";
        EXPECT_GT(model.guessCount, 0) << "the stream should have missed sometimes";
    }
}

}  // namespace
}  // namespace numcross::testing
