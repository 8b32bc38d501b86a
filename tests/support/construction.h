// SPDX-License-Identifier: MIT
// The puzzles of the reference model and games stopped while the puzzle is made: what the puzzle's
// and the number list's tests read the screen against.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "harness.h"

namespace numcross {

// Readable cells in failure messages.
inline void PrintTo(const Cell& cell, std::ostream* out) {
    *out << "'" << static_cast<char>(cell.character) << "' " << static_cast<int>(cell.foreground) << " on "
         << static_cast<int>(cell.background);
}

}  // namespace numcross

namespace numcross::testing {

// ---- The reference puzzles ----

struct ReferencePuzzle {
    std::string name;  // the time of day as the fixture writes it
    TimeOfDay time;
    GridData grid;
    int starterColumn = 0, starterFirstRow = 0, starterLastRow = 0, starterValue = 0, starterIndex = 0;
    int secondRevealColumn = 0;
    std::vector<int> numbers;  // sorted; numbers[0] is entry 1
};

struct ReferenceFile {
    std::vector<ReferencePuzzle> puzzles;
    std::string error;  // empty when the file was read in full
};

inline ReferenceFile readReferencePuzzles() {
    ReferenceFile file;
    std::ifstream in(std::string(NUMCROSS_FIXTURES) + "/puzzles.txt");
    if (!in) {
        file.error = "cannot open puzzles.txt";
        return file;
    }
    // The words of every line but the comments, in one stream.
    std::string line, words;
    while (std::getline(in, line))
        if (!line.starts_with(";")) words += line + "\n";
    std::istringstream tokens(words);

    auto fail = [&](const std::string& why) {
        file.error = why + " (puzzle " + std::to_string(file.puzzles.size() + 1) + ")";
        return file;
    };
    auto expectWord = [&](const char* word) {
        std::string w;
        return static_cast<bool>(tokens >> w) && w == word;
    };
    std::string word;
    while (tokens >> word) {
        if (word != "time") return fail("expected 'time', found '" + word + "'");
        ReferencePuzzle p;
        tokens >> p.name;
        TimeOfDay& t = p.time;
        if (std::sscanf(p.name.c_str(), "%d:%d:%d.%d", &t.hours, &t.minutes, &t.seconds, &t.hundredths) != 4)
            return fail("bad time " + p.name);
        std::string skipped;
        if (!expectWord("seconds") || !(tokens >> skipped) || !expectWord("seed") || !(tokens >> skipped))
            return fail("bad seconds line");
        if (!expectWord("grid")) return fail("no grid");
        for (int r = 1; r <= gridSize; ++r) {
            for (int c = 1; c <= gridSize; ++c) {
                std::string cell;
                tokens >> cell;
                if (cell != "#" && (cell.size() != 1 || cell[0] < '1' || cell[0] > '9')) return fail("bad grid cell");
                p.grid(r, c) = cell == "#" ? 0 : cell[0] - '0';
            }
        }
        if (!expectWord("starter") || !expectWord("column") || !(tokens >> p.starterColumn) || !expectWord("rows") ||
            !(tokens >> p.starterFirstRow >> p.starterLastRow) || !expectWord("value") || !(tokens >> p.starterValue) ||
            !expectWord("index") || !(tokens >> p.starterIndex))
            return fail("bad starter line");
        if (!expectWord("second-reveal") || !expectWord("column") || !(tokens >> p.secondRevealColumn))
            return fail("bad second-reveal line");
        if (!expectWord("numbers")) return fail("no numbers");
        while (tokens >> word && word != "end") p.numbers.push_back(std::stoi(word));
        if (word != "end" || p.numbers.size() != 78) return fail("expected 78 numbers and 'end'");
        file.puzzles.push_back(p);
    }
    if (file.puzzles.empty()) file.error = "no puzzles";
    return file;
}

inline const ReferenceFile& reference() {
    static const ReferenceFile file = readReferencePuzzles();
    return file;
}

// ---- The screen cell by cell ----

inline void put(Screen& screen, int row, int column, std::string_view text, int foreground, int background) {
    for (char c : text) {
        screen.at(row, column++) = {static_cast<unsigned char>(c), static_cast<unsigned char>(foreground),
                                    static_cast<unsigned char>(background)};
    }
}

// Expects the screen of the run to be `expected` cell by cell (40 columns); reports the first few
// differences.
inline void expectScreen(const GameRun& run, const Screen& expected) {
    int differences = 0;
    for (int row = 1; row <= Screen::rows; ++row) {
        for (int column = 1; column <= 40; ++column) {
            if (run.cell(row, column) == expected.at(row, column)) continue;
            ADD_FAILURE() << "row " << row << ", column " << column << ": "
                          << ::testing::PrintToString(run.cell(row, column)) << ", expected "
                          << ::testing::PrintToString(expected.at(row, column)) << "\n  row    [" << run.text(row)
                          << "]\n  wanted [" << expected.text(row) << "]";
            if (++differences == 4) return;
        }
    }
}

// ---- Points at which a run is stopped ----

inline bool starterMarked(const GameRun& run) {
    const auto& used = run.game.NumberList.used;
    return std::find(used.begin(), used.end(), 1) != used.end();
}

struct StoppedRun : GameRun {
    StoppedRun(TimeOfDay time, std::function<bool(const GameRun&)> at) : GameRun(time) {
        keys().stopWhen([this, at] { return at(*this); });
        start();
    }
};

}  // namespace numcross::testing
