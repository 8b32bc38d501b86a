// SPDX-License-Identifier: MIT
#include "puzzle/extract.h"

#include <array>
#include <utility>

namespace numcross {

namespace {

// The digits of the run being scanned; a black square or the end of a line closes it.
class RunCollector {
public:
    explicit RunCollector(NumberListData& list) : list_(list) {}

    // A white cell joins the run and, at the end of its line, closes it; a black square closes it.
    void cell(int digit, bool endOfLine) {
        if (digit < 1) return close();
        if (length_ < 10) digits_[++length_] = digit;
        if (endOfLine) close();
    }

private:
    void close() {
        ++list_.count;
        int value = 0;
        for (int k = 1; k <= length_; ++k) value = value * 10 + digits_[k];
        list_.value[list_.count] = value;
        length_ = 0;
        // An empty run leaves no entry; its 0 stays above the count until the next run.
        if (list_.value[list_.count] < 1) --list_.count;
    }

    NumberListData& list_;
    std::array<int, 11> digits_{};  // slots 1-10
    int length_ = 0;
};

}  // namespace

void extractNumbers(Game& game) {
    Console& con = game.console;
    NumberListData& list = game.NumberList;
    list.count = 0;
    RunCollector run(list);

    for (int r = 1; r <= gridSize; ++r) {
        con.checkEvents();
        con.setColor(21, 0, 0);
        con.locate(20, 26);
        con.printText("SORTING NUMBERS");
        for (int c = 1; c <= gridSize; ++c) {
            con.checkEvents();
            run.cell(game.Grid(r, c), c == gridSize);
        }
    }

    for (int c = 1; c <= gridSize; ++c) {
        for (int r = 1; r <= gridSize; ++r) {
            con.checkEvents();
            run.cell(game.Grid(r, c), r == gridSize);
        }
    }

    // A plain exchange sort; the strict comparison never swaps equal values.
    for (int i = 1; i <= list.count - 1; ++i) {
        for (int j = i; j <= list.count; ++j) {
            con.checkEvents();
            auto& a = list.value[i];
            auto& b = list.value[j];
            if (a > b) std::swap(a, b);
        }
    }

    con.enableKey(5);

    for (int i = list.count; i >= 1; --i) {
        con.checkEvents();
        if (list.value[i] == game.StarterValue) {
            list.used[i] = true;
            break;
        }
    }
}

}  // namespace numcross
