// SPDX-License-Identifier: MIT
// The printout read back as a puzzle sheet, for the renditions a person reads: the grid to solve
// (black squares, empty cells, the starter's digits), the numbers as they are listed, and the
// solved grid; and the sheet drawn as a PDF through cairo, loaded at the first one.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numcross {

struct PuzzleSheet {
    static constexpr int size = 15;
    static constexpr int black = -1, empty = 0;  // a cell: black, empty or its digit 1-9
    using Grid = std::array<std::array<int, size>, size>;
    Grid puzzle{}, solution{};
    std::vector<std::vector<long>> numberRows;  // the list's lines, each with its columns' numbers
};

// The lines of the printout just ended, read into a sheet: `bytes` ends with the printout's last
// line and holds it whole from its title on; nothing when they do not make one printout.
std::optional<PuzzleSheet> readPrintout(std::string_view bytes);

// The paper that LC_PAPER's locale uses, in points: A4, or Letter where the locale has it.
struct Paper {
    double width, height;
};
Paper localPaper();

// The sheet as a PDF of two pages: the puzzle and its numbers, then the solution. Fails (with
// why) where cairo cannot be loaded or cannot draw.
class SheetPdf {
public:
    // Loads cairo, once for the run; false, with why, where it cannot be had.
    static bool available(std::string& failure);
    static std::optional<std::vector<std::uint8_t>> draw(const PuzzleSheet& sheet, Paper paper,
                                                         std::string& failure);
};

}  // namespace numcross
