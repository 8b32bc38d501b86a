// SPDX-License-Identifier: MIT
#include "shell/resume.h"

#include "devices/headless.h"
#include "devices/replay.h"
#include "game/game.h"
#include "numberlist/slots.h"
#include "play/list_cursor.h"
#include "puzzle/board_view.h"
#include "shell/program.h"

namespace numcross {

namespace {

constexpr RawKey downKey{true, scanDown}, rightKey{true, scanRight};

// Entries with a slot in the number list panel.
bool hasSlot(int entry) { return entry >= PanelColumns.front().firstEntry && entry <= PanelColumns.back().lastEntry; }

}  // namespace

// Plays the list cursor's moves on a local copy of its place, so each answer's arrows start from
// where the one before left it.
std::optional<std::deque<RawKey>> replayKeys(const std::vector<Answer>& answers) {
    std::deque<RawKey> keys;
    auto press = [&keys](RawKey key, int times) {
        for (int n = 0; n < times; ++n) keys.push_back(key);
    };
    ListPlace cursor{panelTopRow, PanelColumns.front().cursorColumn};
    auto moveTo = [&](int entry) {
        ListPlace to{listSlot(entry).row, panelColumnOf(entry).cursorColumn};
        for (unsigned char arrow : listCursorPath(cursor, to)) keys.push_back({true, arrow});
        cursor = to;
    };
    for (const Answer& answer : answers) {
        // Checked before moveTo, which looks up the entry's slot and panel column.
        if (!hasSlot(answer.entry)) return std::nullopt;
        moveTo(answer.entry);
        keys.push_back({false, 'N'});
        // A pick without a placement needs no more keys.
        if (answer.way == Answer::Way::pick) continue;
        if (!GridData::inside(answer.row, answer.column)) return std::nullopt;
        // A pick puts the placement cursor on the board's first cell.
        press(rightKey, answer.column - 1);
        // Rows and columns count from 1: row 3, column 5 takes four rights and two downs, then A
        // or D; row 1 takes no downs.
        press(downKey, answer.row - 1);
        keys.push_back({false, static_cast<unsigned char>(answer.way == Answer::Way::across ? 'A' : 'D')});
    }
    moveTo(1);
    return keys;
}

// Runs a whole game on the headless devices, given the kept time, and compares what it recorded
// with what was kept.
std::string replayFault(const KeptPuzzle& kept) {
    std::optional<std::deque<RawKey>> keys = replayKeys(kept.answers);
    if (!keys) return "an answer names no entry or no cell of the board";
    HeadlessDevices headless(kept.time);
    ReplayDevices replay(headless.devices(), std::move(*keys));
    Console console(replay.devices());
    Game game(console);
    if (runUntilScriptEnds(game)) return "the answers end the game";  // else no key is left for the player
    if (!replay.live()) return "the answers do not come back to the number list";
    if (game.answers != kept.answers) {
        // Finds the first difference: if two answers agree and the third does not, i is 2 and the
        // message says 3. Where one list is just the start of the other, i stops at the shorter
        // length and names the first answer without a partner.
        std::size_t i = 0;
        while (i < game.answers.size() && i < kept.answers.size() && game.answers[i] == kept.answers[i]) ++i;
        return "answer " + std::to_string(i + 1) + " does not come out as it was kept";
    }
    if (game.over) return "the answers finish the puzzle";
    return {};
}

ProgramEnd resumeOn(const Devices& devices, const KeptPuzzle& kept, const std::function<void(const Game&)>& atEnd) {
    // Answers that replayKeys refuses become an empty queue, so play starts with none of them
    // given; replayFault is what reports that case.
    ReplayDevices replay(devices, replayKeys(kept.answers).value_or(std::deque<RawKey>{}));
    return playOn(replay.devices(), atEnd);
}

}  // namespace numcross
