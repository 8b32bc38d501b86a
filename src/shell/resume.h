// A kept puzzle played on: its answers given again with the game's own keys, quietly, and play
// going on from there on the real devices.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "base/keys.h"
#include "console/console.h"
#include "devices/keeper.h"
#include "game/game.h"

namespace numcross {

// The keys a player presses from the start of play to give these answers, and then to bring the
// list cursor back to the first entry; none when an answer names no entry or cell of the board.
std::optional<std::deque<RawKey>> replayKeys(const std::vector<Answer>& answers);

// Why the answers do not replay on their puzzle, or empty when they do: they are given on the
// headless devices, and each must come out as it was kept, leaving the puzzle unfinished.
std::string replayFault(const KeptPuzzle& kept);

// Plays on the kept puzzle on these devices (whose clock gives its time): its answers replayed
// in no time, with no tune, then the player's keys. As playOn, how the program ended; `atEnd`,
// when given, sees the game as the program left it.
ProgramEnd resumeOn(const Devices& devices, const KeptPuzzle& kept, const std::function<void(const Game&)>& atEnd = {});

}  // namespace numcross
