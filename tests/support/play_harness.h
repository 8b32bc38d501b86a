// SPDX-License-Identifier: MIT
// The play tests' harness: a run of the program driven key by key, the puzzle of a time of day as
// the tests' own scan reads it, and the answers, fields and states the play tests compare.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "harness.h"
#include "play/command_loop.h"
#include "play_scan.h"

namespace numcross::testing {

using namespace own;

// ---- The answers' tunes, as the tone log hears them ----

const std::vector<Sound> alreadyUsedTune{{523, 0.5}, {988, 0.25}, {0, 1.0}};
const std::vector<Sound> noGoodTune{{1047, 0.5}, {0, 1.0}};
const std::vector<Sound> matchTune{{262, 0.5}, {330, 0.5}, {0, 0.5}};

// The log cut into the answers it holds; anything else shows as "?".
inline std::vector<std::string> answersIn(const std::vector<Sound>& log) {
    std::vector<std::string> answers;
    for (std::size_t at = 0; at < log.size();) {
        auto starts = [&](const std::vector<Sound>& tune) {
            return at + tune.size() <= log.size() && std::equal(tune.begin(), tune.end(), log.begin() + at);
        };
        if (starts(alreadyUsedTune))
            answers.push_back("ALREADY USED"), at += alreadyUsedTune.size();
        else if (starts(noGoodTune))
            answers.push_back("NO GOOD"), at += noGoodTune.size();
        else if (starts(matchTune))
            answers.push_back("MATCH"), at += matchTune.size();
        else
            answers.push_back("?" + std::to_string(log[at++].frequency));
    }
    return answers;
}

using Answers = std::vector<std::string>;

const std::string blanks19(19, ' ');

// Row 21 from column 28 on, 13 columns, after `count` misses (below 1000).
inline std::string guessLine(int count) {
    std::string line = "GUESSES= " + std::to_string(count) + " ";
    return line + std::string(13 - line.size(), ' ');
}

// ---- The puzzle of a time of day, read by the test's own scan ----

struct Puzzle {
    TimeOfDay time;
    GridData grid;
    std::vector<GridRun> runs;
    std::vector<int> values;  // entries 1-78 by the test's own sort; index 0 unused
    GridRun starterRun;       // the down run revealed at the start
    int starterIndex = 0;     // the entry marked used: the highest of the starter's value
    NumberListData gameList;  // what the game built, to be compared with the above

    int count() const { return static_cast<int>(values.size()) - 1; }
    bool inStarterRun(int row, int column) const {
        return column == starterRun.column && row >= starterRun.row && row < starterRun.row + starterRun.length;
    }
    // The runs with this value, the starter's run left out.
    std::vector<GridRun> placesOf(int value) const {
        std::vector<GridRun> places;
        for (const GridRun& run : runs)
            if (run.value == value && !(run == starterRun)) places.push_back(run);
        return places;
    }
};

inline Puzzle puzzleAt(TimeOfDay time) {
    GameRun run(time);
    run.start();  // up to the command loop's first wait for a key
    Puzzle puzzle;
    puzzle.time = time;
    puzzle.grid = run.game.Grid;
    puzzle.runs = scanRuns(puzzle.grid);
    puzzle.values.push_back(0);
    for (const GridRun& r : puzzle.runs) puzzle.values.push_back(r.value);
    std::sort(puzzle.values.begin() + 1, puzzle.values.end());
    // The starter: the down run whose digits stand on the board before play.
    for (const GridRun& r : puzzle.runs) {
        if (r.across || run.cell(r.row + 3, r.column + 25).character == ' ') continue;
        puzzle.starterRun = r;
    }
    for (int i = 1; i < static_cast<int>(puzzle.values.size()); ++i)
        if (puzzle.values[i] == puzzle.starterRun.value) puzzle.starterIndex = i;
    puzzle.gameList = run.game.NumberList;
    return puzzle;
}

inline TimeOfDay timeFromHundredths(int hundredths) {
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100};
}

// The first of a spread of times of day whose puzzle has what the test needs.
template <class Wanted>
inline std::optional<Puzzle> findPuzzle(Wanted wanted, int tries = 3000) {
    for (int k = 0; k < tries; ++k) {
        Puzzle puzzle = puzzleAt(timeFromHundredths(static_cast<int>((k * 7919LL + 4513) % 8640000)));
        if (wanted(puzzle)) return puzzle;
    }
    return std::nullopt;
}

inline std::string timeText(TimeOfDay t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t.hours, t.minutes, t.seconds, t.hundredths);
    return text;
}

// ---- The panel's fields: 20 entries a panel column, each a wider field ----

struct Field {
    int row, column, width;
};

inline Field fieldOfEntry(int index) {
    constexpr int starts[] = {1, 5, 10, 16}, widths[] = {4, 5, 6, 8};
    int p = (index - 1) / 20;
    return {(index - 1) % 20 + 4, starts[p], widths[p]};
}

inline std::string rightAligned(int value, int width) {
    std::string digits = std::to_string(value);
    return std::string(width - std::min<int>(width, digits.size()), ' ') + digits;
}

// ---- A run of the program driven key by key ----

inline RawKey arrowKey(Arrow arrow) {
    switch (arrow) {
        case Arrow::up: return up();
        case Arrow::down: return down();
        case Arrow::left: return left();
        case Arrow::right: return right();
    }
    return up();
}

inline bool answersKey(RawKey k) { return !k.extended && k.code != 0 && std::strchr("NnAaDd", k.code) != nullptr; }

// The keys come one after another on the virtual clock, each one well after the answer to the
// one before has ended (an answer takes at most 2.5 virtual seconds), so a run reads as the
// player's keystrokes in order. The test's own move table tells the way to each entry's slot.
struct Play : GameRun {
    static constexpr double firstKeyAt = 1.0, keyGap = 0.05, answerGap = 3.0;

    explicit Play(TimeOfDay time = exampleTime) : GameRun(time) {
        keys().stopWhen([this] {
            for (auto& watcher : watchers)
                if (watcher()) return true;
            return false;
        });
    }

    std::vector<std::function<bool()>> watchers;  // asked at every event check; true ends the run
    double nextKeyAt = firstKeyAt;
    double lastKeyAt = 0;
    Slot list;  // where the list cursor goes, by the test's move table

    Play& press(RawKey k) {
        keys().at(nextKeyAt, k);
        lastKeyAt = nextKeyAt;
        nextKeyAt += answersKey(k) ? answerGap : keyGap;
        return *this;
    }
    Play& press(std::initializer_list<RawKey> ks) {
        for (RawKey k : ks) press(k);
        return *this;
    }
    // A key that comes this long after the last one, while its answer may still run.
    Play& pressDuring(double seconds, RawKey k) {
        keys().at(lastKeyAt + seconds, k);
        return *this;
    }
    Play& type(std::string_view letters) {
        for (char c : letters) press(key(c));
        return *this;
    }
    Play& listArrow(Arrow arrow) {
        list = moved(list, arrow);
        return press(arrowKey(arrow));
    }
    Play& toEntry(int index) {
        for (Arrow arrow : pathBetween(list, slotOfEntry(index))) listArrow(arrow);
        return *this;
    }
    Play& pick(int index) { return toEntry(index).press(key('N')); }
    // From the placement cursor's start, row 4 column 26, to grid cell (row, column).
    Play& toCell(int row, int column) {
        for (int r = 1; r < row; ++r) press(down());
        for (int c = 1; c < column; ++c) press(right());
        return *this;
    }
    Play& place(int index, int row, int column, bool across) {
        return pick(index).toCell(row, column).press(key(across ? 'A' : 'D'));
    }
    Play& place(int index, const GridRun& run) { return place(index, run.row, run.column, run.across); }
    Play& go() {
        start();
        return *this;
    }

    double now() { return devices.clock.now(); }
    const std::vector<Sound>& sounds() const { return devices.tones.sounds(); }
    std::pair<int, int> cursor() const { return {screen().cursorRow, screen().cursorColumn}; }
};

// Everything that play may change: the screen and the play state.
struct PlayState {
    Screen screen;
    int listCursorRow, listCursorCol, pickedIndex, boardCursorRow, boardCursorCol, guessCount;
    std::string pickedText;
    std::array<int, 11> pickedDigits;
    std::array<bool, NumberListData::capacity + 1> used;
};

inline PlayState stateOf(const GameRun& run) {
    const Game& g = run.game;
    return {run.screen(),     g.listCursorRow, g.listCursorCol, g.pickedIndex,  g.boardCursorRow,
            g.boardCursorCol, g.guessCount,    g.pickedText,    g.pickedDigits, g.NumberList.used};
}

inline std::string cellText(const Cell& c) {
    return "'" + std::string(1, static_cast<char>(c.character)) + "' " + std::to_string(c.foreground) + " on " +
           std::to_string(c.background);
}

// Reports the first few cells that differ, with both rows.
inline void expectSameScreen(const Screen& actual, const Screen& expected, const std::string& what) {
    int differences = 0;
    for (int row = 1; row <= Screen::rows && differences < 3; ++row) {
        for (int column = 1; column <= expected.width && differences < 3; ++column) {
            if (actual.at(row, column) == expected.at(row, column)) continue;
            ++differences;
            ADD_FAILURE() << what << ": row " << row << ", column " << column << " is "
                          << cellText(actual.at(row, column)) << ", expected " << cellText(expected.at(row, column))
                          << "\n  row is      [" << actual.text(row) << "]\n  expected    [" << expected.text(row)
                          << "]";
        }
    }
    EXPECT_EQ(actual.width, expected.width) << what;
    EXPECT_EQ(actual.cursorRow, expected.cursorRow) << what;
    EXPECT_EQ(actual.cursorColumn, expected.cursorColumn) << what;
    EXPECT_EQ(actual.foreground, expected.foreground) << what;
    EXPECT_EQ(actual.background, expected.background) << what;
}

inline void expectSameState(const PlayState& actual, const PlayState& expected, const std::string& what) {
    expectSameScreen(actual.screen, expected.screen, what);
    EXPECT_EQ(actual.listCursorRow, expected.listCursorRow) << what;
    EXPECT_EQ(actual.listCursorCol, expected.listCursorCol) << what;
    EXPECT_EQ(actual.pickedIndex, expected.pickedIndex) << what;
    EXPECT_EQ(actual.boardCursorRow, expected.boardCursorRow) << what;
    EXPECT_EQ(actual.boardCursorCol, expected.boardCursorCol) << what;
    EXPECT_EQ(actual.guessCount, expected.guessCount) << what;
    EXPECT_EQ(actual.pickedText, expected.pickedText) << what;
    EXPECT_EQ(actual.pickedDigits, expected.pickedDigits) << what;
    EXPECT_EQ(actual.used, expected.used) << what;
}

inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(NUMCROSS_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "fixture " << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

inline int printedLines(const std::string& bytes) {
    int lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    return lines;
}

// The printout of a puzzle when F5 is pressed at the start of play.
inline std::string printoutOf(TimeOfDay time) {
    Play run(time);
    run.press(F(5)).go();
    EXPECT_EQ(printedLines(run.printout()), 100);
    return run.printout();
}

// The example time's puzzle, seen once.
inline const Puzzle& example() {
    static const Puzzle puzzle = puzzleAt(exampleTime);
    return puzzle;
}

// Facts of 12:34:56.78 that the tests below lean on.
constexpr int exampleStarterEntry = 28;  // 5435, grid column 13, rows 7-10

// Watches row 24 for a text: when it is first seen and when it has gone again.
struct MessageWatch {
    explicit MessageWatch(std::string text) : text(std::move(text)) {}
    std::string text;
    std::optional<double> shown, gone;
    std::string row;          // columns 1-19 as first seen
    std::vector<Cell> cells;  // the same, with their colours
    std::vector<Cell> textCells() const { return {cells.begin(), cells.begin() + text.size()}; }
    bool operator()(Play& run) {
        bool there = run.text(24, 1, static_cast<int>(text.size())) == text;
        if (there && !shown) {
            shown = run.now();
            row = run.text(24, 1, 19);
            for (int column = 1; column <= 19; ++column) cells.push_back(run.cell(24, column));
        }
        if (!there && shown && !gone) gone = run.now();
        return false;
    }
};

struct Placement {
    int entry = 0, row = 0, column = 0;
    bool across = true;
};

}  // namespace numcross::testing
