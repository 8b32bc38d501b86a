// SPDX-License-Identifier: MIT
#include "puzzle/extract.h"

namespace numcross {

namespace {

// The digits of the run being scanned; a black square or the end of a line closes it.
class RunCollector {
public:
    explicit RunCollector(NumberListData& list) : list_(list) {}

    // A white cell joins the run and, at the end of its line, closes it; a black square closes it.
    void cell(int digit, bool endOfLine) {
        if (digit < 1) return close();
        if (length_ < 10) {  // a run's first ten digits make its number
            ++length_;
            value_ = value_ * 10 + digit;
        }
        if (endOfLine) close();
    }

private:
    void close() {
        ++list_.count;
        list_.value[list_.count] = value_;
        length_ = 0;
        value_ = 0;
        // An empty run leaves no entry; its 0 stays above the count until the next run.
        if (list_.value[list_.count] < 1) --list_.count;
    }

    NumberListData& list_;
    int length_ = 0;
    int value_ = 0;  // the number of the run's digits so far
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

    // A plain exchange sort, a step to each comparison; the strict comparison never swaps equal
    // values. Both entries are written back at each step, swapped or not, so that the swap is a
    // choice of values and no branch to guess; within a run of steps the smaller stays at hand.
    for (int i = 1; i <= list.count - 1; ++i) {
        con.eachStep(i, list.count, [&list, i](int from, int to) {
            int a = list.value[i];
            for (int j = from; j < to; ++j) {
                int b = list.value[j];
                bool swap = a > b;
                list.value[j] = swap ? a : b;
                a = swap ? b : a;
                list.value[i] = a;
            }
        });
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
