// SPDX-License-Identifier: MIT
// The play tests' own reading of a puzzle, written from the rules of the game and not from its code:
// the runs of the Grid, the fit of a number on the board, the list panel's slots and the moves
// of the list cursor over them.
#pragma once

#include <array>
#include <deque>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/game.h"

// Apart from the game's own names, so that nothing here meets a helper of another test.
namespace numcross::testing::own {

// ---- The runs of white cells ----

struct GridRun {
    bool across = true;
    int row = 0;  // grid row and column of the first cell
    int column = 0;
    int length = 0;
    int value = 0;  // the first cell is the most significant digit
    bool operator==(const GridRun&) const = default;
};

inline int cellOf(const GridData& grid, int row, int column) {
    return GridData::inside(row, column) ? grid(row, column) : 0;
}

// Every maximal run of white cells, across (rows top to bottom) then down (columns left to right).
inline std::vector<GridRun> scanRuns(const GridData& grid) {
    std::vector<GridRun> runs;
    for (int across = 1; across >= 0; --across) {
        for (int line = 1; line <= gridSize; ++line) {
            int at = 1;
            while (at <= gridSize) {
                auto digit = [&](int k) { return across ? cellOf(grid, line, k) : cellOf(grid, k, line); };
                if (digit(at) == 0) {
                    ++at;
                    continue;
                }
                GridRun run{across == 1, across ? line : at, across ? at : line, 0, 0};
                while (at <= gridSize && digit(at) != 0) {
                    run.value = run.value * 10 + digit(at);
                    ++run.length;
                    ++at;
                }
                runs.push_back(run);
            }
        }
    }
    return runs;
}

inline std::string digitsOf(int value) { return std::to_string(value); }

// Whether the number's digits equal the Grid's cells from (row, column) rightwards or downwards;
// a cell off the board never matches.
inline bool fitsAt(const GridData& grid, int value, int row, int column, bool across) {
    std::string digits = digitsOf(value);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        int r = across ? row : row + static_cast<int>(i);
        int c = across ? column + static_cast<int>(i) : column;
        if (!GridData::inside(r, c) || grid(r, c) != digits[i] - '0') return false;
    }
    return true;
}

// ---- The list panel's slots and the list cursor's moves ----

struct Slot {
    int row = 4;
    int column = 1;
    bool operator==(const Slot&) const = default;
    auto operator<=>(const Slot&) const = default;
};

inline constexpr std::array<int, 4> slotColumns{1, 6, 11, 17};

// Where the list cursor stands for entry i: 20 entries per panel column from row 4 down.
inline Slot slotOfEntry(int index) {
    int panelColumn = (index - 1) / 20;
    return {(index - 1) % 20 + 4, slotColumns[panelColumn]};
}

inline int entryOfSlot(Slot slot) {
    for (int p = 0; p < 4; ++p)
        if (slotColumns[p] == slot.column) return p * 20 + slot.row - 3;
    return 0;
}

inline int lastRowOf(int column) { return column == 17 ? 21 : 23; }

enum class Arrow { up, down, left, right };

// The list cursor's move table as the rules of the game give it, row for row: for a key, the first
// rule whose condition holds applies. Every move wraps; none stops at an edge.
struct MoveRule {
    Arrow key;
    bool (*condition)(Slot);
    void (*effect)(Slot&);
};

inline constexpr bool inFirstThree(int column) { return column == 1 || column == 6 || column == 11; }

inline constexpr MoveRule moveTable[] = {
    {Arrow::up, [](Slot s) { return s.row > 4; }, [](Slot& s) { s.row -= 1; }},
    {Arrow::up, [](Slot s) { return s.row == 4 && inFirstThree(s.column); }, [](Slot& s) { s.row = 23; }},
    {Arrow::up, [](Slot s) { return s.row == 4 && s.column == 17; }, [](Slot& s) { s.row = 21; }},
    {Arrow::down, [](Slot s) { return inFirstThree(s.column) && s.row < 23; }, [](Slot& s) { s.row += 1; }},
    {Arrow::down, [](Slot s) { return inFirstThree(s.column) && s.row == 23; }, [](Slot& s) { s.row = 4; }},
    {Arrow::down, [](Slot s) { return s.column == 17 && s.row == 21; }, [](Slot& s) { s.row = 4; }},
    {Arrow::down, [](Slot s) { return s.column == 17 && s.row < 21; }, [](Slot& s) { s.row += 1; }},
    {Arrow::left, [](Slot s) { return s.column == 1 && s.row < 22; }, [](Slot& s) { s.column = 17; }},
    {Arrow::left, [](Slot s) { return s.column == 1 && (s.row == 22 || s.row == 23); }, [](Slot& s) { s.column = 11; }},
    {Arrow::left, [](Slot s) { return s.column == 6; }, [](Slot& s) { s.column = 1; }},
    {Arrow::left, [](Slot s) { return s.column == 11; }, [](Slot& s) { s.column = 6; }},
    {Arrow::left, [](Slot s) { return s.column == 17; }, [](Slot& s) { s.column = 11; }},
    {Arrow::right, [](Slot s) { return s.column == 1; }, [](Slot& s) { s.column = 6; }},
    {Arrow::right, [](Slot s) { return s.column == 6; }, [](Slot& s) { s.column = 11; }},
    {Arrow::right, [](Slot s) { return s.column == 11 && s.row < 22; }, [](Slot& s) { s.column = 17; }},
    {Arrow::right, [](Slot s) { return s.column == 11 && (s.row == 22 || s.row == 23); },
     [](Slot& s) { s.column = 1; }},
    {Arrow::right, [](Slot s) { return s.column == 17; }, [](Slot& s) { s.column = 1; }},
};
static_assert(std::size(moveTable) == 17);

inline Slot moved(Slot slot, Arrow arrow) {
    for (const MoveRule& rule : moveTable) {
        if (rule.key != arrow || !rule.condition(slot)) continue;
        rule.effect(slot);
        break;
    }
    return slot;
}

// A shortest way of arrow keys from one slot to another.
inline std::vector<Arrow> pathBetween(Slot from, Slot to) {
    std::map<Slot, std::pair<Slot, Arrow>> cameFrom;
    std::deque<Slot> open{from};
    cameFrom[from] = {from, Arrow::up};
    while (!open.empty() && !cameFrom.count(to)) {
        Slot here = open.front();
        open.pop_front();
        for (Arrow arrow : {Arrow::up, Arrow::down, Arrow::left, Arrow::right}) {
            Slot next = moved(here, arrow);
            if (cameFrom.emplace(next, std::pair{here, arrow}).second) open.push_back(next);
        }
    }
    std::vector<Arrow> path;
    for (Slot at = to; !(at == from);) {
        auto [previous, arrow] = cameFrom.at(at);
        path.insert(path.begin(), arrow);
        at = previous;
    }
    return path;
}

}  // namespace numcross::testing::own
