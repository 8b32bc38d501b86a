// SPDX-License-Identifier: MIT
#include "posix/printout_sheet.h"

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <sstream>

namespace numcross {

namespace {

constexpr std::string_view title = "NUMBER CROSS PUZZLE";
constexpr std::string_view solutionTitle = "SOLUTION TO PUZZLE";
constexpr int printoutLines = 100;

std::vector<std::string_view> linesOf(std::string_view bytes) {
    std::vector<std::string_view> lines;
    while (!bytes.empty()) {
        std::size_t end = bytes.find("\r\n");
        if (end == std::string_view::npos) break;  // a line that has not ended is no line yet
        lines.push_back(bytes.substr(0, end));
        bytes.remove_prefix(end + 2);
    }
    return lines;
}

// A grid's row line: an edge, then three characters a cell ("  " empty, block block black, or
// a digit right-aligned), each ending in an edge.
bool readRow(std::string_view line, std::array<int, PuzzleSheet::size>& row) {
    if (line.size() != 1 + 3 * PuzzleSheet::size) return false;
    for (int c = 0; c < PuzzleSheet::size; ++c) {
        std::string_view cell = line.substr(1 + 3 * c, 2);
        if (cell == "\xDB\xDB") {
            row[c] = PuzzleSheet::black;
        } else if (cell == "  ") {
            row[c] = PuzzleSheet::empty;
        } else if (cell[0] == ' ' && cell[1] >= '1' && cell[1] <= '9') {
            row[c] = cell[1] - '0';
        } else {
            return false;
        }
    }
    return true;
}

// The grid whose top border is at `top`: 15 rows, each under a border.
bool readGrid(const std::vector<std::string_view>& lines, std::size_t top, PuzzleSheet::Grid& grid) {
    for (int r = 0; r < PuzzleSheet::size; ++r) {
        if (!readRow(lines[top + 1 + 2 * r], grid[r])) return false;
    }
    return true;
}

}  // namespace

std::optional<PuzzleSheet> readPrintout(std::string_view bytes) {
    std::vector<std::string_view> lines = linesOf(bytes);
    if (lines.size() < printoutLines) return std::nullopt;
    lines.erase(lines.begin(), lines.end() - printoutLines);
    // The layout of the printout: its title, a blank line and the puzzle's grid (31 lines), two
    // blank lines, the list's title, a blank line and its 20 lines, ten blank lines, the
    // solution's title, a blank line and its grid.
    if (lines[0] != title || lines[67] != solutionTitle || lines[35] != "PUZZLE NUMBERS") return std::nullopt;
    PuzzleSheet sheet;
    if (!readGrid(lines, 2, sheet.puzzle) || !readGrid(lines, 69, sheet.solution)) return std::nullopt;
    for (std::size_t i = 37; i < 57; ++i) {
        std::istringstream fields{std::string(lines[i])};
        std::vector<long> row;
        for (long n; fields >> n;) row.push_back(n);
        if (row.empty()) return std::nullopt;
        sheet.numberRows.push_back(std::move(row));
    }
    return sheet;
}

Paper localPaper() {
    constexpr Paper a4{595.276, 841.89}, letter{612, 792};
    // The paper of the player's locale in millimetres (glibc's LC_PAPER), as LC_ALL, LC_PAPER or
    // LANG names it: set at the first sheet, as the start sets only what the terminal and the
    // messages need, and nothing else reads it. (newlocale would leak its search path wherever
    // LOCPATH is set.)
#if defined(_NL_PAPER_WIDTH) || defined(__GLIBC__)
    [[maybe_unused]] static const bool set = std::setlocale(LC_PAPER, "") != nullptr;
    auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_WIDTH)));
    auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo(_NL_PAPER_HEIGHT)));
    if (width == 216 && height == 279) return letter;
#endif
    return a4;
}

}  // namespace numcross
