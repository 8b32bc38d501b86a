// SPDX-License-Identifier: MIT
#include "game/kept.h"

namespace numcross {

namespace {

// With this answer: a MATCH places its entry.
bool everyNumberPlaced(const Game& game, const Answer& answer) {
    // An unused entry is let through when this very answer matches it, so the result does not
    // depend on used being set first.
    for (int i = 1; i <= game.NumberList.count; ++i)
        if (!game.NumberList.used[i] && !(answer.outcome == Answer::Outcome::match && answer.entry == i)) return false;
    // An empty list passes the loop untouched, yet must not count as solved.
    return game.NumberList.count > 0;
}

}  // namespace

void recordAnswer(Game& game, const Answer& answer) {
    if (game.over) return;
    game.answers.push_back(answer);
    if (everyNumberPlaced(game, answer)) {
        // Set before the console is told, so any later answer or stopKeeping returns at once.
        game.over = true;
        return game.console.puzzleSolved({game.puzzleTime, game.answers});
    }
    game.console.keepPuzzle({game.puzzleTime, game.answers});
}

void stopKeeping(Game& game) {
    if (game.over) return;
    game.over = true;
    game.console.forgetPuzzle(game.puzzleTime);
}

}  // namespace numcross
