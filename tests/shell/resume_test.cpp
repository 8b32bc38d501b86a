// SPDX-License-Identifier: MIT
// A puzzle kept and played on: the answers the game reports, the text they are kept in, and the
// resumed screen, which must be the one the player left, cell by cell.
#include "shell/resume.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "play_harness.h"

namespace numcross::testing {
namespace {

// One step of a sitting, as the player gives it.
struct Step {
    enum Kind { match, noGoodAcross, noGoodDown, pickStarter, pickFirstPlaced } kind;
};

// The example's entries that have one place only, found by the test's own scan.
std::vector<std::pair<int, GridRun>> singlePlaces() {
    const Puzzle& p = example();
    std::vector<std::pair<int, GridRun>> places;
    for (int i = 1; i <= p.count(); ++i) {
        if (i == p.starterIndex || (i > 1 && p.values[i] == p.values[i - 1]) ||
            (i < p.count() && p.values[i] == p.values[i + 1]))
            continue;
        std::vector<GridRun> runs = p.placesOf(p.values[i]);
        if (runs.size() == 1) places.emplace_back(i, runs.front());
    }
    return places;
}

// Plays the steps on `run`; matches take the single-place entries in turn, misses the next one
// one cell off its place (where it does not fit).
void playSteps(Play& run, const std::vector<Step::Kind>& steps) {
    const Puzzle& p = example();
    static const std::vector<std::pair<int, GridRun>> places = singlePlaces();
    std::size_t next = 0;
    std::optional<int> firstPlaced;
    for (Step::Kind kind : steps) {
        switch (kind) {
            case Step::match: {
                auto [entry, place] = places.at(next++);
                run.place(entry, place);
                if (!firstPlaced) firstPlaced = entry;
                break;
            }
            case Step::noGoodAcross:
            case Step::noGoodDown: {
                auto [entry, place] = places.at(next);
                bool across = kind == Step::noGoodAcross;
                int row = place.row + (place.across ? 1 : 0), column = place.column + (place.across ? 0 : 1);
                if (row > gridSize) row -= 2;
                if (column > gridSize) column -= 2;
                ASSERT_FALSE(fitsAt(p.grid, p.values[entry], row, column, across));
                run.place(entry, row, column, across);
                break;
            }
            case Step::pickStarter: run.pick(p.starterIndex); break;
            case Step::pickFirstPlaced: run.pick(firstPlaced.value()); break;
        }
    }
}

struct Resumed {
    PlayState state;
    std::vector<Answer> answers;
    std::vector<Sound> sounds;
};

// The kept puzzle played on, on the headless devices, with these keys after the hand-over.
Resumed resume(const KeptPuzzle& kept, const std::function<void(ScriptedKeyboard&)>& keys = {}) {
    HeadlessDevices devices(kept.time);
    if (keys) keys(devices.keyboard);
    Resumed resumed;
    resumeOn(devices.devices(), kept, [&](const Game& g) {
        resumed.state = {g.console.screen(), g.listCursorRow, g.listCursorCol, g.pickedIndex,  g.boardCursorRow,
                         g.boardCursorCol,   g.guessCount,    g.pickedText,    g.pickedDigits, g.NumberList.used};
        resumed.answers = devices.keeper.last ? devices.keeper.last->answers : std::vector<Answer>{};
    });
    resumed.sounds = devices.tones.sounds();
    return resumed;
}

using Kinds = std::vector<Step::Kind>;

// Quit after some answers, then play on: the screen is the one the game showed after them (once
// their tune is over) with the list cursor brought back to the first entry by the arrows; the
// guess count, the placed entries and the colour in force are as they were, and no tune sounds.
TEST(Resume, ThePlayedOnScreenIsTheScreenLeftCellByCell) {
    const std::vector<std::pair<const char*, Kinds>> sittings = {
        {"one match across or down", {Step::match}},
        {"a match and an across miss", {Step::match, Step::noGoodAcross}},
        {"a down miss, then a match", {Step::noGoodDown, Step::match}},
        {"the starter picked: ALREADY USED stays", {Step::match, Step::pickStarter}},
        {"a placed entry picked again, then misses",
         {Step::match, Step::match, Step::pickFirstPlaced, Step::noGoodAcross, Step::noGoodDown}},
        {"many answers",
         {Step::match, Step::noGoodAcross, Step::match, Step::match, Step::noGoodDown, Step::match,
          Step::pickFirstPlaced, Step::match, Step::noGoodAcross, Step::match}},
    };
    for (const auto& [what, steps] : sittings) {
        SCOPED_TRACE(what);
        Play left(exampleTime);
        playSteps(left, steps);
        left.toEntry(1);
        left.go();
        const std::optional<KeptPuzzle>& kept = left.devices.keeper.last;
        ASSERT_TRUE(kept.has_value());
        EXPECT_EQ(kept->answers.size(), steps.size());
        EXPECT_EQ(readKept(keptText(*kept)).kept->answers, kept->answers);

        Resumed resumed = resume(*kept);
        expectSameState(resumed.state, stateOf(left), what);
        EXPECT_TRUE(resumed.sounds.empty()) << "a tune was replayed";
    }
}

// Play goes on from there: the next answer is heard and kept after the ones before, and the
// screen is the one of the same answers at one sitting.
TEST(Resume, PlayGoesOnAndKeepsEveryAnswer) {
    Play left(exampleTime);
    playSteps(left, {Step::match, Step::noGoodAcross});
    left.go();
    KeptPuzzle kept = *left.devices.keeper.last;
    auto [entry, place] = singlePlaces().at(1);

    Play straight(exampleTime);
    playSteps(straight, {Step::match, Step::noGoodAcross});
    straight.toEntry(1).place(entry, place).go();

    Resumed resumed = resume(kept, [&](ScriptedKeyboard& keys) {
        double t = 1;
        for (Arrow arrow : pathBetween(slotOfEntry(1), slotOfEntry(entry))) keys.at(t += 0.05, arrowKey(arrow));
        keys.at(t += 0.05, key('N'));
        for (int r = 1; r < place.row; ++r) keys.at(t += 0.05, down());
        for (int c = 1; c < place.column; ++c) keys.at(t += 0.05, right());
        keys.at(t += 0.05, key(place.across ? 'A' : 'D'));
    });
    expectSameState(resumed.state, stateOf(straight), "one more answer");
    EXPECT_EQ(answersIn(resumed.sounds), Answers{"MATCH"});
    ASSERT_EQ(resumed.answers.size(), 3u);
    EXPECT_EQ(std::vector<Answer>(resumed.answers.begin(), resumed.answers.begin() + 2), kept.answers);
    EXPECT_EQ(resumed.answers.back(), (Answer{entry, place.across ? Answer::Way::across : Answer::Way::down, place.row,
                                              place.column, Answer::Outcome::match}));
}

// What the game reports: each answer as it was given; nothing before the first; and a puzzle that
// is over (its solution shown, or every number placed) is no longer kept.
TEST(Resume, TheKeeperHearsEachAnswerAndForgetsAPuzzleThatIsOver) {
    Play none(exampleTime);
    none.toEntry(5).press(key('N')).press(key('N')).go();  // a pick given up is no answer
    EXPECT_EQ(none.devices.keeper.writes, 0);

    Play shown(exampleTime);
    playSteps(shown, {Step::match});
    shown.press(F(1)).go();
    EXPECT_EQ(shown.devices.keeper.writes, 1);
    EXPECT_TRUE(shown.devices.keeper.forgotten);

    const Puzzle& p = example();
    Play whole(exampleTime);
    std::map<int, std::vector<GridRun>> free;
    for (const GridRun& r : p.runs)
        if (!(r == p.starterRun)) free[r.value].push_back(r);
    for (int i = 1; i <= p.count(); ++i) {
        if (i == p.starterIndex) continue;
        whole.place(i, free[p.values[i]].back());
        free[p.values[i]].pop_back();
    }
    whole.go();
    EXPECT_EQ(whole.devices.keeper.writes, p.count() - 2);  // the last answer finishes it
    EXPECT_TRUE(whole.devices.keeper.forgotten);
    EXPECT_FALSE(whole.devices.keeper.last.has_value());
}

// Every damaged form of the text: none is read as a kept puzzle, each says why.
TEST(Resume, ADamagedTextIsNeverReadAsAKeptPuzzle) {
    const KeptPuzzle kept{exampleTime,
                          {{17, Answer::Way::across, 3, 5, Answer::Outcome::noGood},
                           {28, Answer::Way::pick, 0, 0, Answer::Outcome::alreadyUsed}}};
    const std::string good = keptText(kept);
    ASSERT_TRUE(readKept(good).kept.has_value()) << readKept(good).fault;
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        return text.replace(text.find(from), from.size(), to);
    };
    const std::vector<std::pair<std::string, std::string>> damaged = {
        {"", "not a kept puzzle"},
        {"\x89PNG\r\n", "not a kept puzzle"},
        {replaced("puzzle 1", "puzzle 3"), "kept by another version (numcross kept puzzle 3)"},
        {replaced("puzzle 1", "puzzle 2"), "no time played"},  // format 2 without its line
        {replaced("time 12:34:56.78\n", "time 12:34:56.78\nplayed -1\n").replace(21, 1, "2"), "no time played"},
        {replaced("time 12:34:56.78\n", "time 12:34:56.78\nplayed 60 s\n").replace(21, 1, "2"), "no time played"},
        {good.substr(0, good.size() - 1), "cut short"},                  // the last newline lost
        {good.substr(0, good.find("end")), "cut short"},                 // the end line lost
        {good.substr(0, good.find("28 N")), "cut short"},                // an answer lost with it
        {good.substr(0, good.find("28 N") + 3), "cut short"},  // cut in an answer
        {replaced("end 2", "end 3"), "cut short"},
        {replaced("time 12:34:56.78", "time 12:34:96.78"), "no time of day"},
        {replaced("17 A", "17 Q"), "answer 1 unreadable"},
        {replaced("NOGOOD", "MAYBE"), "answer 1 unreadable"},
        {replaced("3 5", "3 5 7"), "answer 1 unreadable"},
        {good + "17 A 3 5 MATCH\n", "text after its end"},
    };
    for (const auto& [text, fault] : damaged) {
        KeptReading reading = readKept(text);
        EXPECT_FALSE(reading.kept.has_value()) << text;
        EXPECT_EQ(reading.fault, fault) << text;
    }
}

// Format 2 counts the seconds played; format 1, of earlier versions and the page, still reads.
TEST(Resume, BothFormatsOfTheKeptTextRead) {
    const KeptPuzzle kept{exampleTime, {{17, Answer::Way::across, 3, 5, Answer::Outcome::noGood}}};
    const std::string first = "numcross kept puzzle 1\ntime 12:34:56.78\n17 A 3 5 NOGOOD\nend 1\n";
    EXPECT_EQ(keptText(kept), first);
    EXPECT_EQ(keptText(kept, 1860), "numcross kept puzzle 2\ntime 12:34:56.78\nplayed 1860\n17 A 3 5 NOGOOD\nend 1\n");
    for (const auto& [text, seconds] :
         {std::pair<std::string, std::optional<long>>{first, std::nullopt}, {keptText(kept, 1860), 1860}}) {
        KeptReading reading = readKept(text);
        ASSERT_TRUE(reading.kept) << reading.fault;
        EXPECT_EQ(reading.kept->answers, kept.answers);
        EXPECT_EQ(reading.secondsPlayed, seconds);
    }
}

// Answers that read well but do not come out on their puzzle as they were kept.
TEST(Resume, AnswersThatDoNotReplayAreFound) {
    Play left(exampleTime);
    playSteps(left, {Step::match, Step::noGoodAcross, Step::pickStarter});
    left.go();
    const KeptPuzzle kept = *left.devices.keeper.last;
    EXPECT_EQ(replayFault(kept), "");

    auto changed = [&](std::size_t i, auto change) {
        KeptPuzzle copy = kept;
        change(copy.answers[i]);
        return copy;
    };
    KeptPuzzle otherTime = kept;
    otherTime.time = {1, 2, 3, 4};
    int unplaced = 1;
    while (unplaced == kept.answers[0].entry || unplaced == example().starterIndex) ++unplaced;
    const std::vector<std::pair<KeptPuzzle, std::string>> cases = {
        {changed(0, [](Answer& a) { a.outcome = Answer::Outcome::noGood; }),
         "answer 1 does not come out as it was kept"},
        {changed(1, [](Answer& a) { a.outcome = Answer::Outcome::match; }),
         "answer 2 does not come out as it was kept"},
        {changed(2, [&](Answer& a) { a.entry = unplaced; }), "answer 3 does not come out as it was kept"},
        {changed(0, [](Answer& a) { a.entry = 79; }), "an answer names no entry or no cell of the board"},
        {changed(1, [](Answer& a) { a.column = 16; }), "an answer names no entry or no cell of the board"},
        {otherTime, "answer 1 does not come out as it was kept"},
    };
    for (const auto& [damaged, fault] : cases) EXPECT_EQ(replayFault(damaged), fault);
}

// Each answer is on the screen before it is kept: the disk is waited on only once the player sees
// it, and before its tune.
TEST(Resume, EachAnswerIsShownBeforeItIsKept) {
    struct ShownDisplay : Display {
        std::optional<Screen> shown;
        void show(const Screen& screen) override { shown = screen; }
    } display;
    struct Keeper : PuzzleKeeper {
        ShownDisplay& display;
        const ToneLog& tones;
        std::vector<std::pair<std::string, std::size_t>> messages;  // what the screen showed, tunes begun
        Keeper(ShownDisplay& display, const ToneLog& tones) : display(display), tones(tones) {}
        void keep(const KeptPuzzle&) override {
            std::string line = display.shown ? display.shown->text(24, 1, 16) : "";
            line.erase(line.find_last_not_of(' ') + 1);
            line.erase(0, line.find_first_not_of(' '));
            messages.emplace_back(line, tones.starts().size());
        }
        void forget(const TimeOfDay&) override {}
    };
    HeadlessDevices devices(exampleTime);
    Keeper keeper(display, devices.tones);
    // 4777 (entry 26) across at the first cell, the same again, 136 (entry 1) across at the second.
    double at = 1.0;
    auto press = [&](std::initializer_list<RawKey> keys) {
        for (RawKey k : keys) devices.keyboard.at(at += 0.01, k);
        at += 5.0;  // past the answer's tune and idle count
    };
    press({right(), down(), down(), down(), down(), down(), key('N'), key('A')});
    press({key('N')});
    press({up(), up(), up(), up(), up(), left(), key('N'), right(), key('A')});
    Console console({display, devices.keyboard, devices.tones, devices.printer, devices.clock, &keeper});
    Game game(console);
    try {
        runProgram(game);
    } catch (const ScriptEnded&) {
    }
    using Shown = std::pair<std::string, std::size_t>;
    EXPECT_EQ(keeper.messages,
              (std::vector<Shown>{{"MATCH", 0}, {"ALREADY USED", 1}, {"NO GOOD", 2}}));
}

}  // namespace
}  // namespace numcross::testing
