// Play on the headless console: the list cursor and its command loop with the number readout,
// picking a number, the guess line, the placement cursor and the across and down placements,
// the function keys in the middle of all that, whole games and long random key streams.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"
#include "play/command_loop.h"
#include "play_scan.h"

namespace numcross::testing {
namespace {

using namespace own;

// ---- The answers' tunes, as the tone log hears them ----

const std::vector<Sound> alreadyUsedTune{{523, 0.5}, {988, 0.25}, {0, 1.0}};
// This tune and the next both last 1.5 s, rests included, and that is the time the tests below
// expect a message to stand while its tune plays. A frequency of 0 is a rest.
const std::vector<Sound> noGoodTune{{1047, 0.5}, {0, 1.0}};
const std::vector<Sound> matchTune{{262, 0.5}, {330, 0.5}, {0, 0.5}};

// The log cut into the answers it holds; anything else shows as "?".
std::vector<std::string> answersIn(const std::vector<Sound>& log) {
    // The log is read from the front, a whole tune at a time. A sound that starts none of the
    // three tunes is taken alone, so the loop moves on in any case: a lone 1047 without its rest
    // comes out as "?1047".
    std::vector<std::string> answers;
    for (std::size_t at = 0; at < log.size();) {
        // The length is compared first because std::equal reads as many sounds as the tune has,
        // which near the end of the log may be more than are left.
        auto starts = [&](const std::vector<Sound>& tune) {
            return at + tune.size() <= log.size() && std::equal(tune.begin(), tune.end(), log.begin() + at);
        };
        if (starts(alreadyUsedTune))
            answers.push_back("ALREADY USED"), at += alreadyUsedTune.size();
        else if (starts(noGoodTune))
            answers.push_back("NO GOOD"), at += noGoodTune.size();
        else if (starts(matchTune))
            answers.push_back("MATCH"), at += matchTune.size();
        else
            answers.push_back("?" + std::to_string(log[at++].frequency));
    }
    return answers;
}

using Answers = std::vector<std::string>;

// The message line as the tests read it, row 24 from column 1 on, when no message stands there.
const std::string blanks19(19, ' ');

// Row 21 from column 28 on, 13 columns, after `count` misses (below 1000).
std::string guessLine(int count) {
    // With 999 the text is exactly 13 characters long and nothing is padded. A count of four
    // digits would make the unsigned subtraction wrap round, hence the limit.
    std::string line = "GUESSES= " + std::to_string(count) + " ";
    return line + std::string(13 - line.size(), ' ');
}

// ---- The puzzle of a time of day, read by the test's own scan ----

struct Puzzle {
    TimeOfDay time;
    GridData grid;
    std::vector<GridRun> runs;
    std::vector<int> values;  // entries 1-78 by the test's own sort; index 0 unused
    GridRun starterRun;       // the down run revealed at the start
    int starterIndex = 0;     // the entry marked used: the highest of the starter's value
    NumberListData gameList;  // what the game built, to be compared with the above

    // Index 0 holds a placeholder, so the number of entries is one less than the size. It needs a
    // puzzle that puzzleAt has filled.
    int count() const { return static_cast<int>(values.size()) - 1; }
    // One column is compared and a range of rows, which is enough because the starter is a down
    // run.
    bool inStarterRun(int row, int column) const {
        return column == starterRun.column && row >= starterRun.row && row < starterRun.row + starterRun.length;
    }
    // The runs with this value, the starter's run left out.
    std::vector<GridRun> placesOf(int value) const {
        // The starter's run is left out by its position, not by its value: another run with the
        // same digits stays in the list, and that is where a twin of the starter belongs.
        std::vector<GridRun> places;
        for (const GridRun& run : runs)
            if (run.value == value && !(run == starterRun)) places.push_back(run);
        return places;
    }
};

// Starts a real game at this time, lets it come to its first wait, and takes its Grid. The runs,
// the sorted values and the starter are then worked out from the Grid and the screen, not from the
// game's own list, so that comparing them with gameList means something.
Puzzle puzzleAt(TimeOfDay time) {
    GameRun run(time);
    run.start();  // up to the command loop's first wait for a key
    Puzzle puzzle;
    puzzle.time = time;
    puzzle.grid = run.game.Grid;
    puzzle.runs = scanRuns(puzzle.grid);
    // The placeholder makes values[i] the value of entry i. The sort below starts one further on
    // so that it stays in front.
    puzzle.values.push_back(0);
    for (const GridRun& r : puzzle.runs) puzzle.values.push_back(r.value);
    std::sort(puzzle.values.begin() + 1, puzzle.values.end());
    // The starter: the down run whose digits stand on the board before play.
    for (const GridRun& r : puzzle.runs) {
        // Adding 3 and 25 turns a grid cell into its screen cell: grid (1, 1) is row 4, column 26.
        // Across runs are passed over first, since one that begins on a cell of the starter would
        // show a digit too.
        if (r.across || run.cell(r.row + 3, r.column + 25).character == ' ') continue;
        puzzle.starterRun = r;
    }
    // There is no break, so of several entries with the starter's value the last one stays. That
    // is the entry the game marks as used.
    for (int i = 1; i < static_cast<int>(puzzle.values.size()); ++i)
        if (puzzle.values[i] == puzzle.starterRun.value) puzzle.starterIndex = i;
    puzzle.gameList = run.game.NumberList;
    return puzzle;
}

// Takes 0 to 8639999, the hundredths of one day. For example 4529678 gives 12 hours, 754 % 60 = 34
// minutes, 45296 % 60 = 56 seconds and 78 hundredths.
TimeOfDay timeFromHundredths(int hundredths) {
    return {hundredths / 360000, hundredths / 6000 % 60, hundredths / 100 % 60, hundredths % 100};
}

// The first of a spread of times of day whose puzzle has what the test needs.
template <class Wanted>
std::optional<Puzzle> findPuzzle(Wanted wanted, int tries = 3000) {
    // The times are the same on every run, so a test that finds its puzzle once finds it again.
    // The step 7919 shares no factor with 8640000, so no time comes twice before the whole day has
    // been gone through. The first two tries are 00:00:45.13 and 00:02:04.32.
    for (int k = 0; k < tries; ++k) {
        Puzzle puzzle = puzzleAt(timeFromHundredths(static_cast<int>((k * 7919LL + 4513) % 8640000)));
        // The search stops with the first puzzle accepted, so whatever the predicate stored in its
        // last call belongs to the puzzle returned. Several tests below keep their placement that
        // way.
        if (wanted(puzzle)) return puzzle;
    }
    return std::nullopt;
}

std::string timeText(TimeOfDay t) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", t.hours, t.minutes, t.seconds, t.hundredths);
    return text;
}

// ---- The panel's fields: 20 entries a panel column, each a wider field ----

struct Field {
    int row, column, width;
};

// Entries run down a panel column of 20 rows from row 4, then on to the next column. Entry 28
// gives p = 1 and row 27 % 20 + 4 = 11, in the field of five cells from column 5.
Field fieldOfEntry(int index) {
    constexpr int starts[] = {1, 5, 10, 16}, widths[] = {4, 5, 6, 8};
    int p = (index - 1) / 20;
    return {(index - 1) % 20 + 4, starts[p], widths[p]};
}

std::string rightAligned(int value, int width) {
    std::string digits = std::to_string(value);
    // The smaller of the two lengths is taken off, so a number wider than its field comes back
    // whole and unpadded instead of asking for a negative number of blanks.
    return std::string(width - std::min<int>(width, digits.size()), ' ') + digits;
}

// ---- A run of the program driven key by key ----

RawKey arrowKey(Arrow arrow) {
    switch (arrow) {
        case Arrow::up: return up();
        case Arrow::down: return down();
        case Arrow::left: return left();
        case Arrow::right: return right();
    }
    // Reached only by a value outside the enumeration; the four arrows have returned above.
    return up();
}

// Extended keys are ruled out because their codes can equal a letter's. Code 0 is ruled out
// because strchr finds the end of the string for it and would report a hit.
bool answersKey(RawKey k) { return !k.extended && k.code != 0 && std::strchr("NnAaDd", k.code) != nullptr; }

// The keys come one after another on the virtual clock, each one well after the answer to the
// one before has ended (an answer takes at most 2.5 virtual seconds), so a run reads as the
// player's keystrokes in order. The test's own move table tells the way to each entry's slot.
struct Play : GameRun {
    // The longest answer is an across miss, 1.5 s of tune and 1 s of idle count, so 3 s leaves
    // room. The random key test also takes firstKeyAt as the moment from which play has begun.
    static constexpr double firstKeyAt = 1.0, keyGap = 0.05, answerGap = 3.0;

    // The stop condition holds this object's address, so a Play has to stay where it was made. The
    // watchers are asked in the order they were added, and one that returns true keeps the later
    // ones from being asked at that check.
    explicit Play(TimeOfDay time = exampleTime) : GameRun(time) {
        keys().stopWhen([this] {
            for (auto& watcher : watchers)
                if (watcher()) return true;
            return false;
        });
    }

    std::vector<std::function<bool()>> watchers;  // asked at every event check; true ends the run
    // press moves both times on; pressDuring moves neither. lastKeyAt is therefore the moment the
    // last pressed key comes due, and tests read it before go to measure how long an answer took.
    double nextKeyAt = firstKeyAt;
    double lastKeyAt = 0;
    // Only listArrow, and toEntry through it, keep this up to date. An arrow sent to the list loop
    // with plain press would leave it behind, and the next toEntry would set out from the wrong
    // slot.
    Slot list;  // where the list cursor goes, by the test's move table

    // Nothing happens yet when a key is pressed here: it is put on the script for its time, and go
    // plays the script. A pick with N at 1.0 followed by A puts the A at 4.0 and the next key at
    // 7.0.
    Play& press(RawKey k) {
        keys().at(nextKeyAt, k);
        lastKeyAt = nextKeyAt;
        nextKeyAt += answersKey(k) ? answerGap : keyGap;
        return *this;
    }
    Play& press(std::initializer_list<RawKey> ks) {
        for (RawKey k : ks) press(k);
        return *this;
    }
    // A key that comes this long after the last one, while its answer may still run.
    Play& pressDuring(double seconds, RawKey k) {
        // The offset counts from the last pressed key and the script's own times stay as they
        // were. The same script with and without this key can thus be compared, as long as the
        // offset is shorter than the gap to the next key.
        keys().at(lastKeyAt + seconds, k);
        return *this;
    }
    Play& type(std::string_view letters) {
        for (char c : letters) press(key(c));
        return *this;
    }
    Play& listArrow(Arrow arrow) {
        // The test's slot moves together with the key. This belongs to the list loop; in the
        // placement loop the same arrow moves the other cursor, and the slot kept here would no
        // longer be the game's.
        list = moved(list, arrow);
        return press(arrowKey(arrow));
    }
    // The path starts at the slot where the keys scripted so far leave the cursor, not at where
    // the game is now, so calls can be chained before the run starts.
    Play& toEntry(int index) {
        for (Arrow arrow : pathBetween(list, slotOfEntry(index))) listArrow(arrow);
        return *this;
    }
    // This sends the N and no more. Whether the game accepts the pick depends on the entry: a used
    // one is refused, and the keys after it go to the list loop.
    Play& pick(int index) { return toEntry(index).press(key('N')); }
    // From the placement cursor's start, row 4 column 26, to grid cell (row, column).
    Play& toCell(int row, int column) {
        // Counts from grid (1, 1), so it is right only directly after an accepted pick, which puts
        // the cursor there. Cell (3, 2) takes two Downs and one Right, screen row 6 and column 27.
        for (int r = 1; r < row; ++r) press(down());
        for (int c = 1; c < column; ++c) press(right());
        return *this;
    }
    // A complete attempt, from the list and back to it. Whether it matches or misses, the list
    // cursor is on the entry's slot afterwards, so another place can follow at once.
    Play& place(int index, int row, int column, bool across) {
        return pick(index).toCell(row, column).press(key(across ? 'A' : 'D'));
    }
    Play& place(int index, const GridRun& run) { return place(index, run.row, run.column, run.across); }
    // Scripts and watchers have to be set up before this call, since it plays the run through to
    // its stop. The tests read the screen and the game's fields afterwards.
    Play& go() {
        start();
        return *this;
    }

    double now() { return devices.clock.now(); }
    const std::vector<Sound>& sounds() const { return devices.tones.sounds(); }
    std::pair<int, int> cursor() const { return {screen().cursorRow, screen().cursorColumn}; }
};

// Everything that play may change: the screen and the play state.
struct PlayState {
    // These are copies, so a state can be kept while its run is changed or gone.
    Screen screen;
    int listCursorRow, listCursorCol, pickedIndex, boardCursorRow, boardCursorCol, guessCount;
    std::string pickedText;
    std::array<int, 11> pickedDigits;
    std::array<bool, NumberListData::capacity + 1> used;
};

PlayState stateOf(const GameRun& run) {
    // The values are matched to the fields of PlayState by position. Six of them are ints in a
    // row, so two that changed places would still compile and be compared under the wrong names.
    const Game& g = run.game;
    return {run.screen(),     g.listCursorRow, g.listCursorCol, g.pickedIndex,  g.boardCursorRow,
            g.boardCursorCol, g.guessCount,    g.pickedText,    g.pickedDigits, g.NumberList.used};
}

std::string cellText(const Cell& c) {
    return "'" + std::string(1, static_cast<char>(c.character)) + "' " + std::to_string(c.foreground) + " on " +
           std::to_string(c.background);
}

// Reports the first few cells that differ, with both rows.
void expectSameScreen(const Screen& actual, const Screen& expected, const std::string& what) {
    // Three cells are enough to see what went wrong; a screen that is shifted by one column would
    // otherwise report hundreds. Both loops look at the count, so the row loop stops as well.
    int differences = 0;
    for (int row = 1; row <= Screen::rows && differences < 3; ++row) {
        // Columns are counted by the expected width. A screen of another width is reported on its
        // own below, together with the cursor and the colours in force, which no cell shows.
        for (int column = 1; column <= expected.width && differences < 3; ++column) {
            if (actual.at(row, column) == expected.at(row, column)) continue;
            ++differences;
            ADD_FAILURE() << what << ": row " << row << ", column " << column << " is "
                          << cellText(actual.at(row, column)) << ", expected " << cellText(expected.at(row, column))
                          << "\n  row is      [" << actual.text(row) << "]\n  expected    [" << expected.text(row)
                          << "]";
        }
    }
    EXPECT_EQ(actual.width, expected.width) << what;
    EXPECT_EQ(actual.cursorRow, expected.cursorRow) << what;
    EXPECT_EQ(actual.cursorColumn, expected.cursorColumn) << what;
    EXPECT_EQ(actual.foreground, expected.foreground) << what;
    EXPECT_EQ(actual.background, expected.background) << what;
}

// Non-fatal checks throughout, so one failure lists all the fields that differ and not just the
// first.
void expectSameState(const PlayState& actual, const PlayState& expected, const std::string& what) {
    expectSameScreen(actual.screen, expected.screen, what);
    EXPECT_EQ(actual.listCursorRow, expected.listCursorRow) << what;
    EXPECT_EQ(actual.listCursorCol, expected.listCursorCol) << what;
    EXPECT_EQ(actual.pickedIndex, expected.pickedIndex) << what;
    EXPECT_EQ(actual.boardCursorRow, expected.boardCursorRow) << what;
    EXPECT_EQ(actual.boardCursorCol, expected.boardCursorCol) << what;
    EXPECT_EQ(actual.guessCount, expected.guessCount) << what;
    EXPECT_EQ(actual.pickedText, expected.pickedText) << what;
    EXPECT_EQ(actual.pickedDigits, expected.pickedDigits) << what;
    EXPECT_EQ(actual.used, expected.used) << what;
}

std::string fixture(const std::string& name) {
    // Opened as binary so that the carriage returns of a printout are kept on every platform. A
    // missing fixture is reported and read as empty text.
    std::ifstream in(std::string(NUMCROSS_FIXTURES) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "fixture " << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts the pairs of carriage return and line feed; text after the last pair is not a line. The
// search goes on two characters further, behind the pair just counted.
int printedLines(const std::string& bytes) {
    int lines = 0;
    for (std::size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2)) ++lines;
    return lines;
}

// The printout of a puzzle when F5 is pressed at the start of play.
std::string printoutOf(TimeOfDay time) {
    Play run(time);
    run.press(F(5)).go();
    // The length is the same 100 lines for whichever time of day is asked for, so a printout cut
    // short is noticed here and not in the test that uses it.
    EXPECT_EQ(printedLines(run.printout()), 100);
    return run.printout();
}

// The example time's puzzle, seen once.
const Puzzle& example() {
    // Building a puzzle means running a game, so it is done at the first call and shared. It is
    // const because the tests after that lean on the same object.
    static const Puzzle puzzle = puzzleAt(exampleTime);
    return puzzle;
}

// Facts of 12:34:56.78 that the tests below lean on.
constexpr int exampleStarterEntry = 28;  // 5435, grid column 13, rows 7-10

// =====================================================================================
// The test's own reading of the puzzle agrees with the game's.

TEST(PlayScan, TheScanFindsTheGamesSeventyEightNumbersAndItsStarter) {
    for (TimeOfDay time : {exampleTime, TimeOfDay{7, 5, 3, 1}, TimeOfDay{23, 59, 59, 99}}) {
        Puzzle p = puzzleAt(time);
        // Fatal, because the loop below reads entries 1 to 78 of the test's list.
        ASSERT_EQ(p.count(), 78);
        EXPECT_EQ(p.gameList.count, 78);
        for (int i = 1; i <= 78; ++i) {
            EXPECT_EQ(p.gameList.value[i], p.values[i]) << "entry " << i;
            // At the start one flag is set, that of the starter's entry; the other 77 are clear.
            EXPECT_EQ(p.gameList.used[i], i == p.starterIndex ? 1 : 0) << "entry " << i;
        }
        EXPECT_FALSE(p.starterRun.across);
        EXPECT_GE(p.starterRun.length, 3);
    }
    // These numbers hold up the coordinates written into the tests below. If the example's puzzle
    // ever came out differently, the failure here would tell why the others fail too.
    EXPECT_EQ(example().starterIndex, exampleStarterEntry);
    EXPECT_EQ(example().values[exampleStarterEntry], 5435);
    EXPECT_EQ(example().values[1], 136);
    EXPECT_EQ(example().values[78], 9449631);
}

// =====================================================================================
// The list cursor, the readout and the command loop.

TEST(ListCursor, StartsOnTheFirstSlotWithEntryOneInTheRedReadout) {
    Play run;
    // No key is scripted, so the run stops where the command loop waits for its first one.
    run.go();
    EXPECT_EQ(run.game.listCursorRow, 4);
    EXPECT_EQ(run.game.listCursorCol, 1);
    EXPECT_EQ(run.game.pickedIndex, 1);
    EXPECT_EQ(run.cursor(), std::pair(4, 1));
    // The label takes columns 29 and 30 and the number is right-aligned in the seven columns after
    // it: four blanks and 136.
    EXPECT_EQ(run.text(20, 29, 9), "#=    136");
    for (int column = 29; column <= 37; ++column) {
        EXPECT_EQ(run.cell(20, column).foreground, 4) << column;
        EXPECT_EQ(run.cell(20, column).background, 0) << column;
    }
    // The cells on both sides stay blank, so the readout keeps to its nine columns.
    EXPECT_EQ(run.text(20, 26, 3), "   ");
    EXPECT_EQ(run.text(20, 38, 3), "   ");
    EXPECT_EQ(run.text(21, 28, 13), std::string(13, ' '));  // no guess line before the first miss
    EXPECT_EQ(run.text(24, 1, 19), blanks19);
    EXPECT_TRUE(run.sounds().empty());
    // Colour 4 on 0 is in force from the start. It changes to 5 with the first refusal or match,
    // and text printed later takes the colour over.
    EXPECT_EQ(run.screen().foreground, 4);
    EXPECT_EQ(run.screen().background, 0);
}

struct ListMove {
    int row, column;
    Arrow arrow;
    int toRow, toColumn;
};

const char* arrowName(Arrow a) {
    switch (a) {
        case Arrow::up: return "Up";
        case Arrow::down: return "Down";
        case Arrow::left: return "Left";
        case Arrow::right: return "Right";
    }
    return "?";
}

// Every wrap of the move table and a plain step of each key.
const ListMove listMoves[] = {
    {5, 1, Arrow::up, 4, 1},        {4, 1, Arrow::up, 23, 1},      {4, 6, Arrow::up, 23, 6},
    {4, 11, Arrow::up, 23, 11},     {4, 17, Arrow::up, 21, 17},    {12, 17, Arrow::up, 11, 17},
    {4, 6, Arrow::down, 5, 6},      {22, 1, Arrow::down, 23, 1},   {23, 1, Arrow::down, 4, 1},
    {23, 6, Arrow::down, 4, 6},     {23, 11, Arrow::down, 4, 11},  {20, 17, Arrow::down, 21, 17},
    {21, 17, Arrow::down, 4, 17},   {4, 1, Arrow::left, 4, 17},    {21, 1, Arrow::left, 21, 17},
    {22, 1, Arrow::left, 22, 11},   {23, 1, Arrow::left, 23, 11},  {9, 6, Arrow::left, 9, 1},
    {23, 6, Arrow::left, 23, 1},    {9, 11, Arrow::left, 9, 6},    {23, 11, Arrow::left, 23, 6},
    {9, 17, Arrow::left, 9, 11},    {21, 17, Arrow::left, 21, 11}, {4, 1, Arrow::right, 4, 6},
    {23, 1, Arrow::right, 23, 6},   {23, 6, Arrow::right, 23, 11}, {4, 11, Arrow::right, 4, 17},
    {21, 11, Arrow::right, 21, 17}, {22, 11, Arrow::right, 22, 1}, {23, 11, Arrow::right, 23, 1},
    {4, 17, Arrow::right, 4, 1},    {21, 17, Arrow::right, 21, 1},
};

// Calls the game's move directly, past the keyboard and the command loop, so a wrong wrap can be
// told from a key that was read wrongly.
void callMove(Game& game, Arrow arrow) {
    switch (arrow) {
        case Arrow::up: moveListCursorUp(game); break;
        case Arrow::down: moveListCursorDown(game); break;
        case Arrow::left: moveListCursorLeft(game); break;
        case Arrow::right: moveListCursorRight(game); break;
    }
}

TEST(ListCursor, EachMoveWrapsByTheTable) {
    Play run;
    // The run comes first because the moves need a game that has drawn its screen and waits in the
    // list. From then on the test sets the cursor fields by hand.
    run.go();
    for (const ListMove& m : listMoves) {
        SCOPED_TRACE(std::string(arrowName(m.arrow)) + " from row " + std::to_string(m.row) + ", column " +
                     std::to_string(m.column));
        run.game.listCursorRow = m.row;
        run.game.listCursorCol = m.column;
        callMove(run.game, m.arrow);
        EXPECT_EQ(run.game.listCursorRow, m.toRow);
        EXPECT_EQ(run.game.listCursorCol, m.toColumn);
        EXPECT_EQ(run.cursor(), std::pair(m.toRow, m.toColumn));
        // The other tests find their way with the test's table, so it is held against the same
        // expected moves as the game's.
        EXPECT_EQ(moved({m.row, m.column}, m.arrow), (Slot{m.toRow, m.toColumn}));  // the test's own table agrees
    }
}

TEST(ListCursor, EveryMoveFromEverySlotLandsOnASlotAndTheReadoutFollows) {
    Play run;
    run.go();
    const Puzzle& p = example();
    for (int index = 1; index <= 78; ++index) {
        for (Arrow arrow : {Arrow::up, Arrow::down, Arrow::left, Arrow::right}) {
            // The target comes from the test's table, for all 78 slots times four arrows. The last
            // panel column holds 18 entries, so from row 22 or 23 a Left out of the first column
            // has to go to column 11 and not to 17.
            Slot from = slotOfEntry(index), to = moved(from, arrow);
            SCOPED_TRACE(std::string(arrowName(arrow)) + " from entry " + std::to_string(index));
            run.game.listCursorRow = from.row;
            run.game.listCursorCol = from.column;
            callMove(run.game, arrow);
            // The move by itself sets the cursor; this second call is what brings pickedIndex and
            // the readout into line with it. The command loop's own way through both is tried in
            // the next test.
            showNumberUnderCursor(run.game);
            ASSERT_EQ((Slot{run.game.listCursorRow, run.game.listCursorCol}), to);
            int entry = entryOfSlot(to);
            EXPECT_EQ(run.game.pickedIndex, entry);
            EXPECT_EQ(entryAtListSlot(to.row, to.column), entry);
            EXPECT_EQ(run.text(20, 31, 7), rightAligned(p.values[entry], 7));
            EXPECT_EQ(run.cursor(), std::pair(to.row, to.column));
        }
    }
}

TEST(ListCursor, TheWrapsWorkThroughTheKeysOfTheCommandLoop) {
    for (const ListMove& m : listMoves) {
        SCOPED_TRACE(std::string(arrowName(m.arrow)) + " from row " + std::to_string(m.row) + ", column " +
                     std::to_string(m.column));
        Play run;
        // A fresh run for each move, with the way to its starting slot travelled by keys, so that
        // the wrap is reached as a player would reach it.
        run.toEntry(entryOfSlot({m.row, m.column})).listArrow(m.arrow).go();
        EXPECT_EQ(run.game.listCursorRow, m.toRow);
        EXPECT_EQ(run.game.listCursorCol, m.toColumn);
        EXPECT_EQ(run.cursor(), std::pair(m.toRow, m.toColumn));
        EXPECT_EQ(run.game.pickedIndex, entryOfSlot({m.toRow, m.toColumn}));
        EXPECT_EQ(run.text(20, 31, 7), rightAligned(example().values[run.game.pickedIndex], 7));
        // No key left over means that the loop read the whole script; a run that had stopped early
        // could otherwise pass by chance.
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_TRUE(run.sounds().empty());
    }
}

TEST(ListCursor, SlotsBelongToTheirEntries) {
    struct Case {
        int row, column, entry;
    };
    // The first and the last slot of each of the four panel columns, where a slip by one in the
    // entry arithmetic would show.
    const Case cases[] = {{4, 1, 1},   {23, 1, 20},  {4, 6, 21},  {23, 6, 40},
                          {4, 11, 41}, {23, 11, 60}, {4, 17, 61}, {21, 17, 78}};
    for (const Case& c : cases) {
        SCOPED_TRACE("row " + std::to_string(c.row) + ", column " + std::to_string(c.column));
        Play run;
        run.toEntry(c.entry).go();
        ASSERT_EQ(run.game.listCursorRow, c.row);
        ASSERT_EQ(run.game.listCursorCol, c.column);
        EXPECT_EQ(run.game.pickedIndex, c.entry);
        EXPECT_EQ(entryAtListSlot(c.row, c.column), c.entry);
        EXPECT_EQ(run.text(20, 29, 9), "#=" + rightAligned(example().values[c.entry], 7));
        EXPECT_EQ(run.cursor(), std::pair(c.row, c.column));
        // The slot stands inside the entry's printed field.
        Field f = fieldOfEntry(c.entry);
        EXPECT_EQ(f.row, c.row);
        // The slot's column need not be the field's first: column 6 lies inside the field that
        // starts at column 5.
        EXPECT_GE(c.column, f.column);
        EXPECT_LT(c.column, f.column + f.width);
    }
}

TEST(ListCursor, ShowNumberUnderCursorRewritesOnlyTheReadoutAndPutsTheCursorBack) {
    Play run;
    run.go();
    PlayState before = stateOf(run);
    run.game.listCursorRow = 21;
    run.game.listCursorCol = 17;
    showNumberUnderCursor(run.game);
    EXPECT_EQ(run.game.pickedIndex, 78);
    EXPECT_EQ(run.text(20, 29, 9), "#=9449631");
    EXPECT_EQ(run.cursor(), std::pair(21, 17));
    Screen expected = before.screen;
    // The seven readout cells are taken over from the new screen, having been checked by their
    // text above. Any other cell that changed then shows up as a difference.
    for (int column = 31; column <= 37; ++column) expected.at(20, column) = run.cell(20, column);
    expected.cursorRow = 21;
    expected.cursorColumn = 17;
    expectSameScreen(run.screen(), expected, "after showNumberUnderCursor");
    for (int column = 31; column <= 37; ++column) EXPECT_EQ(run.cell(20, column).foreground, 4);
}

TEST(ListCursor, ASevenDigitNumberFillsTheReadoutAndAThreeDigitOneLeavesFourBlanks) {
    Play run;
    run.toEntry(78).go();
    EXPECT_EQ(run.text(20, 31, 7), "9449631");
    // This run has shown seven digits before it comes to 983, so the four blanks must really have
    // been written over what longer numbers left behind.
    Play back;
    back.toEntry(78).toEntry(9).go();
    EXPECT_EQ(back.text(20, 31, 7), "    983");
}

// The readout is red until the first "ALREADY USED" or "MATCH", magenta after; it is rewritten
// only when the list cursor moves.
TEST(Readout, TurnsMagentaAfterAlreadyUsedButOnlyWithTheNextMove) {
    // Packs both colours of a cell into one number, foreground times 16 plus background, so that
    // 64 is red on black and 80 magenta on black.
    auto readoutColours = [](const GameRun& run) {
        std::vector<int> colours;
        for (int column = 31; column <= 37; ++column)
            colours.push_back(run.cell(20, column).foreground * 16 + run.cell(20, column).background);
        return colours;
    };
    const std::vector<int> red(7, 4 * 16), magenta(7, 5 * 16);

    // Three runs, each going one step further: onto the used entry, the refused pick, and the move
    // after it. They show at which step the colour changes.
    Play there;
    there.toEntry(exampleStarterEntry).go();
    EXPECT_EQ(there.text(20, 31, 7), "   5435");
    EXPECT_EQ(readoutColours(there), red);

    Play refused;
    refused.pick(exampleStarterEntry).go();
    EXPECT_EQ(refused.text(24, 1, 12), "ALREADY USED");
    EXPECT_EQ(refused.text(20, 31, 7), "   5435");
    EXPECT_EQ(readoutColours(refused), red);  // not rewritten by the pick

    Play after;
    // Down from entry 28 comes to entry 29, 5521. This move rewrites the number in the colour the
    // refusal put in force.
    after.pick(exampleStarterEntry).listArrow(Arrow::down).go();
    EXPECT_EQ(after.text(20, 31, 7), "   5521");
    EXPECT_EQ(readoutColours(after), magenta);
    EXPECT_EQ(after.cell(20, 29).foreground, 4);  // the label stays as it was first printed
}

TEST(Readout, TurnsMagentaAfterAMatchButOnlyWithTheNextMove) {
    // 136, entry 1, stands down in grid column 8, rows 1-3.
    Play matched;
    matched.place(1, 1, 8, false).go();
    ASSERT_EQ(answersIn(matched.sounds()), Answers{"MATCH"});
    EXPECT_EQ(matched.cursor(), std::pair(4, 1));
    // A match does not move the list cursor and so does not rewrite the readout, which keeps both
    // its number and its red.
    EXPECT_EQ(matched.text(20, 29, 9), "#=    136");  // the same number, though it is used now
    for (int column = 31; column <= 37; ++column) EXPECT_EQ(matched.cell(20, column).foreground, 4);

    Play after;
    // Up from entry 1 wraps to entry 20, so this also shows that the readout after a match follows
    // the table.
    after.place(1, 1, 8, false).listArrow(Arrow::up).go();
    EXPECT_EQ(after.text(20, 31, 7), rightAligned(example().values[20], 7));
    for (int column = 31; column <= 37; ++column) EXPECT_EQ(after.cell(20, column).foreground, 5);
}

TEST(Readout, StaysRedThroughMissesAndCancelledPicks) {
    Play run;
    // A miss on entry 1, then entry 2 picked and given up, then one step down to entry 3. Neither
    // the miss nor the cancelled pick changes the colour in force.
    run.place(1, 1, 1, true).pick(2).press(key('N')).listArrow(Arrow::down).go();
    ASSERT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
    EXPECT_EQ(run.text(20, 31, 7), rightAligned(example().values[3], 7));
    for (int column = 31; column <= 37; ++column) EXPECT_EQ(run.cell(20, column).foreground, 4);
}

// =====================================================================================
// Keys: letters by their first character only; everything else is dropped without a sound.

struct Junk {
    RawKey key;
    const char* name;
};

const Junk junkKeys[] = {
    {key('H'), "H (code of Up)"},
    {key('K'), "K (code of Left)"},
    {key('M'), "M (code of Right)"},
    {key('P'), "P (code of Down)"},
    {key('x'), "x"},
    {key('Z'), "Z"},
    {key('7'), "7"},
    {key(' '), "space"},
    {key('\r'), "Enter"},
    {key('\x1b'), "Escape"},
    {key('\0'), "NUL alone"},
    {key('\xff'), "character 255"},
    {{true, 71}, "Home"},
    {{true, 73}, "Page Up"},
    {{true, 79}, "End"},
    {{true, 81}, "Page Down"},
    {{true, 82}, "Insert"},
    {{true, 83}, "Delete"},
    {{true, 'N'}, "extended 78 (the code of N)"},
    {{true, 'n'}, "extended 110 (the code of n)"},
    {{true, 'a'}, "extended 97 (the code of a)"},
    {{true, 'd'}, "extended 100 (the code of d)"},
    {F(2), "F2"},
    {F(3), "F3"},
    {F(4), "F4"},
    {F(6), "F6"},
    {F(7), "F7 (scan code 65, the code of A)"},
    {F(8), "F8"},
    {F(10), "F10 (scan code 68, the code of D)"},
};

TEST(Keys, TheListLoopIgnoresEverythingButArrowsAndN) {
    // A and D mean something while a number is being placed, so they are not in the shared table
    // and are added for the list loop alone.
    std::vector<Junk> keys(std::begin(junkKeys), std::end(junkKeys));
    keys.push_back({key('A'), "A"});
    keys.push_back({key('a'), "a"});
    keys.push_back({key('D'), "D"});
    keys.push_back({key('d'), "d"});
    Play base;
    base.toEntry(30).go();
    PlayState expected = stateOf(base);
    for (const Junk& junk : keys) {
        SCOPED_TRACE(junk.name);
        Play run;
        // Entry 30 has neighbours on all sides, so a junk key taken for an arrow would move the
        // cursor. H, for one, has the code 72 that Up has as an extended key.
        run.toEntry(30).press(junk.key).press(junk.key).go();
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_TRUE(run.sounds().empty());
        expectSameState(stateOf(run), expected, junk.name);
    }
}

TEST(Keys, ThePlacementLoopIgnoresEverythingButArrowsAndTheThreeLetters) {
    Play base;
    // One step down and one to the right, away from the edges: on the top left cell a key misread
    // as Up or Left would change nothing and go unnoticed.
    base.pick(30).press({down(), right()}).go();
    PlayState expected = stateOf(base);
    ASSERT_EQ(base.cursor(), std::pair(5, 27));
    for (const Junk& junk : junkKeys) {
        SCOPED_TRACE(junk.name);
        Play run;
        run.pick(30).press({down(), right()}).press(junk.key).press(junk.key).go();
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_TRUE(run.sounds().empty());
        expectSameState(stateOf(run), expected, junk.name);
    }
}

TEST(Keys, LowerCaseLettersActLikeCapitals) {
    struct Case {
        std::string upper, lower;
        int entry;
    };
    // 136 (entry 1) fits down from grid (1, 8) and not across; 4777 (entry 26) fits across from (1, 1).
    const Case cases[] = {{"NA", "na", 1}, {"ND", "nd", 1}, {"NN", "nn", 1}, {"NA", "na", 26}};
    // The same script is played in both cases and the two ends are compared. Entry 1 is taken to
    // cell (1, 8) first; 4777 is tried on the cell where the cursor starts.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.upper + " against " + c.lower + " for entry " + std::to_string(c.entry));
        auto script = [&](Play& run, const std::string& letters) {
            run.toEntry(c.entry).press(key(letters[0]));
            if (c.entry == 1) run.toCell(1, 8);
            run.press(key(letters[1])).go();
        };
        Play upper, lower;
        script(upper, c.upper);
        script(lower, c.lower);
        EXPECT_EQ(answersIn(upper.sounds()), answersIn(lower.sounds()));
        expectSameState(stateOf(lower), stateOf(upper), "lower case");
    }
    // The comparison above would also hold if both runs had ignored their letters in the same way.
    // These three runs pin down what a lower-case letter really brings about.
    Play across;
    across.pick(26).press(key('a')).go();
    EXPECT_EQ(answersIn(across.sounds()), Answers{"MATCH"});
    Play down;
    down.pick(1).toCell(1, 8).press(key('d')).go();
    EXPECT_EQ(answersIn(down.sounds()), Answers{"MATCH"});
    Play noGood;
    noGood.pick(1).press(key('a')).go();
    EXPECT_EQ(answersIn(noGood.sounds()), Answers{"NO GOOD"});
}

// =====================================================================================
// Picking a number.

TEST(Pick, AUsedEntryIsRefusedWithAlreadyUsedInMagenta) {
    Play run;
    run.pick(exampleStarterEntry).go();
    EXPECT_EQ(run.text(24, 1, 19), "ALREADY USED       ");
    for (int column = 1; column <= 12; ++column)
        EXPECT_EQ(run.cell(24, column), (Cell{static_cast<unsigned char>("ALREADY USED"[column - 1]), 5, 0}));
    EXPECT_EQ(run.sounds(), alreadyUsedTune);
    EXPECT_EQ(run.cursor(), std::pair(11, 6));  // back on the list slot of entry 28
    EXPECT_EQ(run.game.listCursorRow, 11);
    EXPECT_EQ(run.game.listCursorCol, 6);
    EXPECT_EQ(run.game.pickedIndex, exampleStarterEntry);
    EXPECT_EQ(run.game.guessCount, 0);
    // The text is empty because the refusal comes before the digits are taken over; pickedIndex,
    // in contrast, follows the list cursor and is set.
    EXPECT_EQ(run.game.pickedText, "");  // nothing was picked
    EXPECT_EQ(run.text(21, 28, 13), std::string(13, ' '));
    EXPECT_EQ(run.screen().foreground, 5);
    EXPECT_EQ(run.screen().background, 0);
    EXPECT_EQ(run.game.NumberList.used, example().gameList.used);

    // Still in the list: A and D do nothing, the arrows move the list cursor.
    Play more;
    // In the placement loop A or D would have brought a second tune. One tune in the log and the
    // moved list cursor show that the keys stayed with the list.
    more.pick(exampleStarterEntry).type("AD").listArrow(Arrow::down).go();
    EXPECT_EQ(more.sounds(), alreadyUsedTune);
    EXPECT_EQ(more.cursor(), std::pair(12, 6));
}

TEST(Pick, TheMessageStaysWhileTheCursorMovesAndGoesWithTheNextAcceptedPick) {
    Play moving;
    moving.pick(exampleStarterEntry).toEntry(1).toEntry(78).go();
    EXPECT_EQ(moving.text(24, 1, 12), "ALREADY USED");

    Play twice;
    twice.pick(exampleStarterEntry).press(key('n')).go();
    EXPECT_EQ(answersIn(twice.sounds()), (Answers{"ALREADY USED", "ALREADY USED"}));
    EXPECT_EQ(twice.game.guessCount, 0);

    Play accepted;
    accepted.pick(exampleStarterEntry).listArrow(Arrow::down).press(key('N')).go();
    EXPECT_EQ(accepted.game.pickedText, "5521");
    // The message is wiped with blanks in the colour in force, magenta since the refusal. A blank
    // looks the same in any foreground, but the cells are compared with their colours.
    for (int column = 1; column <= 19; ++column) EXPECT_EQ(accepted.cell(24, column), (Cell{' ', 5, 0})) << column;
    EXPECT_EQ(accepted.text(24, 20, 2), "  ");
    EXPECT_EQ(accepted.cursor(), std::pair(4, 26));
}

TEST(Pick, AnAcceptedPickTakesTheDigitsAndStartsOnTheTopLeftCell) {
    // Entries out of all four panel columns, so that the digits are taken correctly whatever the
    // width of the field.
    for (int entry : {1, 9, 20, 21, 41, 64, 65, 71, 78}) {
        SCOPED_TRACE("entry " + std::to_string(entry));
        std::string digits = digitsOf(example().values[entry]);
        Play run;
        run.pick(entry).go();
        EXPECT_EQ(run.game.pickedText, digits);
        // The digits are kept from index 1 on: for 136 the slots 1, 2 and 3 hold 1, 3 and 6.
        for (std::size_t i = 0; i < digits.size(); ++i)
            EXPECT_EQ(run.game.pickedDigits[i + 1], digits[i] - '0') << "slot " << i + 1;
        EXPECT_EQ(run.game.boardCursorRow, 4);
        EXPECT_EQ(run.game.boardCursorCol, 26);
        EXPECT_EQ(run.cursor(), std::pair(4, 26));
        EXPECT_EQ(run.text(24, 1, 19), blanks19);
        EXPECT_TRUE(run.sounds().empty());
        EXPECT_EQ(run.game.guessCount, 0);
        EXPECT_EQ(run.game.pickedIndex, entry);
        Slot slot = slotOfEntry(entry);
        EXPECT_EQ(run.game.listCursorRow, slot.row);
        EXPECT_EQ(run.game.listCursorCol, slot.column);
    }
    Play first;
    first.press(key('N')).go();  // N at the start picks entry 1
    EXPECT_EQ(first.game.pickedText, "136");
}

TEST(Pick, NInThePlacementLoopGivesThePickUpWithoutATrace) {
    Play base;
    base.toEntry(30).go();
    Play run;
    run.pick(30).toCell(7, 8).press(key('N')).go();
    EXPECT_TRUE(run.sounds().empty());
    EXPECT_EQ(run.game.guessCount, 0);
    EXPECT_EQ(run.cursor(), std::pair(slotOfEntry(30).row, slotOfEntry(30).column));
    EXPECT_EQ(run.game.NumberList.used, example().gameList.used);
    // The screen is as before the pick, but for the colour of the blanks on the message line.
    Screen expected = base.screen();
    for (int column = 1; column <= 19; ++column) expected.at(24, column) = run.cell(24, column);
    EXPECT_EQ(run.text(24, 1, 19), blanks19);
    expectSameScreen(run.screen(), expected, "after a cancelled pick");

    // The same number at once again, from the top left cell again.
    Play again;
    // The second N needs no arrows, because giving up leaves the list cursor on entry 30. It would
    // be refused if the first pick had marked the entry as used.
    again.pick(30).toCell(7, 8).press(key('N')).press(key('N')).go();
    EXPECT_EQ(again.game.pickedText, digitsOf(example().values[30]));
    EXPECT_EQ(again.cursor(), std::pair(4, 26));
    EXPECT_EQ(again.game.boardCursorRow, 4);
    EXPECT_EQ(again.game.boardCursorCol, 26);
}

TEST(Pick, ThePlacementCursorStartsTopLeftWhateverThePreviousPickEndedOn) {
    Play afterMiss;
    // The earlier attempt ends on grid (9, 12), far from the start, so a cursor that was not set
    // back would be seen at once.
    afterMiss.place(2, 9, 12, true).pick(3).go();  // 414 is not across at grid (9, 12)
    ASSERT_EQ(answersIn(afterMiss.sounds()), Answers{"NO GOOD"});
    EXPECT_EQ(afterMiss.cursor(), std::pair(4, 26));
    EXPECT_EQ(afterMiss.game.boardCursorRow, 4);
    EXPECT_EQ(afterMiss.game.boardCursorCol, 26);

    Play afterMatch;
    afterMatch.place(1, 1, 8, false).pick(2).go();
    ASSERT_EQ(answersIn(afterMatch.sounds()), Answers{"MATCH"});
    EXPECT_EQ(afterMatch.cursor(), std::pair(4, 26));

    Play afterCancel;
    // The extra Right shows that the stored position was set back as well as the visible cursor: a
    // position still at the far corner would not give column 27.
    afterCancel.pick(2).toCell(15, 15).press(key('N')).pick(2).press(right()).go();
    EXPECT_EQ(afterCancel.cursor(), std::pair(4, 27));
}

TEST(Pick, EachPickAllowsOneAttempt) {
    // After the answer the list loop has the keys again: A and D do nothing there.
    Play run;
    // The four letters come after the answer, when the pick is spent. Had it still been open, a
    // second tune and a second guess would follow.
    run.place(1, 1, 1, true).type("AaDd").go();
    EXPECT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
    EXPECT_EQ(run.game.guessCount, 1);
    Play twice;
    twice.place(1, 1, 1, true).place(1, 1, 1, false).go();
    EXPECT_EQ(answersIn(twice.sounds()), (Answers{"NO GOOD", "NO GOOD"}));
    EXPECT_EQ(twice.game.guessCount, 2);
}

// =====================================================================================
// The placement cursor.

TEST(PlacementCursor, StopsAtTheBoardsEdgesAndMovesOverBlackSquares) {
    struct Case {
        std::vector<RawKey> keys;
        int row, column;
        const char* what;
    };
    auto repeat = [](RawKey k, int n) { return std::vector<RawKey>(n, k); };
    // The first argument is taken by value, so the joined list can be built in the copy.
    auto join = [](std::vector<RawKey> a, const std::vector<RawKey>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const Case cases[] = {
        {{up()}, 4, 26, "Up on row 4"},
        {{left()}, 4, 26, "Left on column 26"},
        {{up(), left(), up()}, 4, 26, "both edges"},
        {repeat(down(), 20), 18, 26, "Down to row 18 and against it"},
        {repeat(right(), 20), 4, 40, "Right to column 40 and against it"},
        {join(join(repeat(down(), 14), repeat(right(), 14)), {down(), right()}), 18, 40, "the far corner"},
        {join(join(repeat(down(), 14), repeat(right(), 14)), join(repeat(up(), 16), repeat(left(), 16))), 4, 26,
         "back from the far corner"},
        {repeat(right(), 4), 4, 30, "onto the black square (1, 5)"},
        {repeat(right(), 6), 4, 32, "over the black squares (1, 5) and (1, 6)"},
        {join(repeat(down(), 4), repeat(right(), 1)), 8, 27, "onto the black square (5, 2)"},
        {join(repeat(down(), 14), repeat(right(), 11)), 18, 37, "onto the black square (15, 12)"},
    };
    // The screen after the pick with no move made. For each case the expected screen is this one
    // with another cursor position, which proves that moving over black squares draws nothing.
    Play base;
    base.pick(2).go();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play run;
        run.pick(2);
        // The keys go in through press and not listArrow, since these arrows belong to the
        // placement cursor and the test's list slot has to stay on entry 2.
        for (RawKey k : c.keys) run.press(k);
        run.go();
        EXPECT_EQ(run.game.boardCursorRow, c.row);
        EXPECT_EQ(run.game.boardCursorCol, c.column);
        EXPECT_EQ(run.cursor(), std::pair(c.row, c.column));
        EXPECT_EQ(run.game.listCursorRow, 5);  // the list cursor stays on entry 2
        EXPECT_EQ(run.game.pickedIndex, 2);
        Screen expected = base.screen();
        expected.cursorRow = c.row;
        expected.cursorColumn = c.column;
        expectSameScreen(run.screen(), expected, "the moves change nothing on the screen");
        EXPECT_TRUE(run.sounds().empty());
    }
}

// =====================================================================================
// "NO GOOD".

// Watches row 24 for a text: when it is first seen and when it has gone again.
struct MessageWatch {
    explicit MessageWatch(std::string text) : text(std::move(text)) {}
    std::string text;
    // Times of the first event check that saw the message and of the first after it that did not.
    // They are set once, so a later message with the same text leaves them alone.
    std::optional<double> shown, gone;
    std::string row;          // columns 1-19 as first seen
    std::vector<Cell> cells;  // the same, with their colours
    // Needs a message that has been seen, for until then there are no cells to take. The tests
    // make sure of that with an ASSERT before they call it.
    std::vector<Cell> textCells() const { return {cells.begin(), cells.begin() + text.size()}; }
    // Returns false in each case, so as a watcher it observes and never ends the run.
    bool operator()(Play& run) {
        bool there = run.text(24, 1, static_cast<int>(text.size())) == text;
        if (there && !shown) {
            shown = run.now();
            row = run.text(24, 1, 19);
            for (int column = 1; column <= 19; ++column) cells.push_back(run.cell(24, column));
        }
        if (!there && shown && !gone) gone = run.now();
        return false;
    }
};

TEST(NoGood, AcrossStaysForTheTuneAndTheIdleCountThenCountsAGuess) {
    Play run;
    MessageWatch watch("NO GOOD");
    run.watchers.push_back([&] { return watch(run); });
    run.pick(1).press(key('A'));  // 136 across on grid (1, 1), which holds 4
    // Read here, before go and before any pressDuring, this is the moment the A comes due, and the
    // times below count from it.
    double pressed = run.lastKeyAt;
    run.go();

    EXPECT_EQ(run.sounds(), noGoodTune);
    ASSERT_TRUE(watch.shown && watch.gone);
    EXPECT_NEAR(*watch.shown, pressed, 1e-9);
    // The tune, 1.5 s, then 2000 steps of 0.5 ms on the virtual clock.
    EXPECT_NEAR(*watch.gone - pressed, 2.5, 0.01);
    EXPECT_EQ(watch.row, "NO GOOD" + std::string(12, ' '));
    for (const Cell& c : watch.textCells()) EXPECT_EQ(c.foreground * 16 + c.background, 4 * 16);  // red on black

    EXPECT_EQ(run.game.guessCount, 1);
    EXPECT_EQ(run.text(21, 28, 13), "GUESSES= 1   ");
    // "GUESSES= 1 " is 11 characters, columns 28 to 38, in the red still in force. The two columns
    // after it belong to the text check alone.
    for (int column = 28; column <= 38; ++column) EXPECT_EQ(run.cell(21, column).foreground, 4) << column;
    EXPECT_EQ(run.text(24, 1, 19), blanks19);
    EXPECT_EQ(run.cursor(), std::pair(4, 1));  // back on the list slot
    EXPECT_EQ(run.game.NumberList.used, example().gameList.used);
    EXPECT_EQ(run.cell(4, 26), (Cell{' ', 0, 3}));  // nothing written on the board
}

TEST(NoGood, AFunctionKeyDuringTheIdleCountIsServicedAtOnceAndThePauseRunsOn) {
    Play run;
    MessageWatch watch("NO GOOD");
    std::optional<double> printedAt;
    run.watchers.push_back([&] {
        // Remembers the first check at which anything has been printed. The F5 comes 2.0 s after
        // the A: 1.5 s of tune and half of the one-second count.
        if (!printedAt && !run.printout().empty()) printedAt = run.now();
        return watch(run);
    });
    run.pick(1).press(key('A'));
    double pressed = run.lastKeyAt;
    run.pressDuring(2.0, F(5));  // half way through the idle count
    run.go();

    ASSERT_TRUE(printedAt && watch.gone);
    EXPECT_NEAR(*printedAt - pressed, 2.0, 1e-6);
    // The end is where it would be without the F5: the printout neither cuts the pause short nor
    // starts it again.
    EXPECT_NEAR(*watch.gone - pressed, 2.5, 1e-6);
    EXPECT_EQ(printedLines(run.printout()), 100);
}

TEST(NoGood, DownIsClearedAsSoonAsTheTuneHasPlayed) {
    Play run;
    MessageWatch watch("NO GOOD");
    run.watchers.push_back([&] { return watch(run); });
    run.pick(1).press(key('D'));
    double pressed = run.lastKeyAt;
    run.go();
    EXPECT_EQ(run.sounds(), noGoodTune);
    ASSERT_TRUE(watch.shown && watch.gone);
    // A down miss has no idle count after its tune, so the message goes a full second earlier than
    // for an across miss.
    EXPECT_NEAR(*watch.gone - pressed, 1.5, 0.005);
    EXPECT_EQ(run.game.guessCount, 1);
    EXPECT_EQ(run.text(21, 28, 11), "GUESSES= 1 ");
    EXPECT_EQ(run.cursor(), std::pair(4, 1));
}

TEST(NoGood, TheScreenCursorGoesBackToThePlacementCellBeforeTheList) {
    Play run;
    std::vector<std::pair<int, int>> cursors;
    run.watchers.push_back([&] {
        // Collects the cursor's positions after the guess was counted, leaving out repeats, so
        // that the last two entries are the last two different places.
        if (run.game.guessCount == 1 && (cursors.empty() || cursors.back() != run.cursor()))
            cursors.push_back(run.cursor());
        return false;
    });
    run.pick(2).toCell(3, 2).press(key('D')).go();
    ASSERT_EQ(run.game.guessCount, 1);
    // Fatal, since the second last element is read next and the index would wrap round on a
    // shorter list.
    ASSERT_GE(cursors.size(), 2u);
    // Grid (3, 2) is screen row 6, column 27; the list slot of entry 2 is row 5, column 1.
    EXPECT_EQ(cursors[cursors.size() - 2], std::pair(6, 27));
    EXPECT_EQ(cursors.back(), std::pair(5, 1));
}

TEST(NoGood, IsMagentaOnceAlreadyUsedHasBeenShown) {
    Play run;
    MessageWatch watch("NO GOOD");
    run.watchers.push_back([&] { return watch(run); });
    // The refusal puts magenta in force and the miss does not set a colour of its own, so both its
    // message and the guess line come out in magenta.
    run.pick(exampleStarterEntry).toEntry(1).press(key('N')).press(key('A')).go();
    EXPECT_EQ(answersIn(run.sounds()), (Answers{"ALREADY USED", "NO GOOD"}));
    ASSERT_EQ(watch.cells.size(), 19u);
    for (const Cell& c : watch.textCells()) EXPECT_EQ(c.foreground * 16 + c.background, 5 * 16);
    for (int column = 28; column <= 38; ++column) EXPECT_EQ(run.cell(21, column).foreground, 5) << column;
}

TEST(NoGood, TheGuessLineGrowsWithTheCount) {
    Play run;
    // Down and across take turns, as both ways of missing have to count. 136 fits in neither
    // direction on the top left cell, so the cursor need not move.
    for (int miss = 0; miss < 10; ++miss) run.pick(1).press(key(miss % 2 ? 'A' : 'D'));
    run.go();
    EXPECT_EQ(run.game.guessCount, 10);
    EXPECT_EQ(answersIn(run.sounds()), Answers(10, "NO GOOD"));
    EXPECT_EQ(run.text(21, 28, 13), "GUESSES= 10  ");

    Play one;
    one.pick(1).press(key('D')).go();
    EXPECT_EQ(one.text(21, 28, 13), "GUESSES= 1   ");
}

// Sets guessCount once the clock reaches a time: a run that has missed that often already.
void setGuessCountAt(Play& run, double time, int count) {
    // The flag lives in the watcher itself and lets the count be written once. Without it the next
    // check would put the old number back over the guess that has been added since.
    run.watchers.push_back([&run, time, count, done = false]() mutable {
        if (!done && run.now() >= time) {
            run.game.guessCount = count;
            done = true;
        }
        return false;
    });
}

TEST(NoGood, ACountOfNineHundredNinetyNineStillFitsBeforeColumnForty) {
    Play run;
    run.pick(1);
    // The moment lies after the pick and just before the A, so the miss raises 998 to 999 and
    // prints that.
    setGuessCountAt(run, run.nextKeyAt - 0.01, 998);
    run.press(key('A')).go();
    EXPECT_EQ(run.game.guessCount, 999);
    EXPECT_EQ(run.text(21, 28, 13), "GUESSES= 999 ");
}

TEST(NoGood, ACountOfAThousandNoLongerFitsAndGoesToTheNextRow) {
    Play run;
    run.pick(1);
    setGuessCountAt(run, run.nextKeyAt - 0.01, 999);
    run.press(key('A')).go();
    EXPECT_EQ(run.game.guessCount, 1000);
    // The label ends in column 35 and " 999 " fills columns 36 to 40. " 1000 " needs six columns,
    // one more than are left, so it goes to the start of row 22 and the label stands alone.
    EXPECT_EQ(run.text(21, 28, 13), "GUESSES=     ");
    EXPECT_EQ(run.text(22, 1, 6), " 1000 ");
    EXPECT_EQ(run.cursor(), std::pair(4, 1));
}

// =====================================================================================
// "MATCH".

// What a matching placement leaves, checked in one place.
void expectMatch(Play& run, const Puzzle& p, int entry, int row, int column, bool across, const std::string& what,
                 bool lastAnswer = true) {
    SCOPED_TRACE(what);
    std::string digits = digitsOf(p.values[entry]);
    EXPECT_EQ(run.game.NumberList.used[entry], 1);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // The digit's index is added to the column for an across placement and to the row for a
        // down one; 3 and 25 then lead from the grid to the screen.
        int r = row + (across ? 0 : static_cast<int>(i)) + 3, c = column + (across ? static_cast<int>(i) : 0) + 25;
        EXPECT_EQ(run.cell(r, c), (Cell{static_cast<unsigned char>(digits[i]), 14, 3})) << "digit " << i + 1;
    }
    Field f = fieldOfEntry(entry);
    EXPECT_EQ(run.text(f.row, f.column, f.width), rightAligned(p.values[entry], f.width));
    // The whole field is looked at, the padding in front of the number too, because the redraw
    // prints it as one piece in magenta.
    for (int c = f.column; c < f.column + f.width; ++c) EXPECT_EQ(run.cell(f.row, c).foreground, 5) << "panel";
    // Callers pass false when another answer came afterwards and may have left its own message on
    // row 24.
    if (lastAnswer) {
        EXPECT_EQ(run.text(24, 1, 19), blanks19);  // "MATCH" went with the redraw
    }
}

TEST(Match, AcrossPrintsTheDigitsAndMarksTheEntryUsed) {
    // 1966, entry 17, is the across run of grid row 1, columns 12-15.
    Play run;
    MessageWatch watch("MATCH");
    bool markedBeforeTheClear = false;
    std::vector<std::pair<int, int>> cursors;
    run.watchers.push_back([&] {
        watch(run);
        if (watch.gone && !markedBeforeTheClear)
            markedBeforeTheClear = run.game.NumberList.used[17] == 1 && run.cell(20, 1).foreground == 5;
        // Starts to collect positions once the entry is marked as used, to see in which order the
        // cursor goes back.
        if (run.game.NumberList.used[17] == 1 && (cursors.empty() || cursors.back() != run.cursor()))
            cursors.push_back(run.cursor());
        return false;
    });
    run.place(17, 1, 12, true);
    double pressed = run.lastKeyAt;
    run.go();

    EXPECT_EQ(run.sounds(), matchTune);
    expectMatch(run, example(), 17, 1, 12, true, "1966 across");
    ASSERT_TRUE(watch.shown && watch.gone);
    for (const Cell& c : watch.textCells()) EXPECT_EQ(c.foreground * 16 + c.background, 14 * 16 + 3);  // yellow on cyan
    EXPECT_EQ(watch.row, "MATCH" + std::string(14, ' '));
    // Just the five letters are yellow on cyan. The blanks after them are on black, so the message
    // colours do not run on through the line.
    for (int column = 6; column <= 19; ++column) EXPECT_EQ(watch.cells[column - 1].background, 0) << column;
    EXPECT_NEAR(*watch.gone - pressed, 1.5, 0.005);  // the tune, then the redraw clears it
    EXPECT_TRUE(markedBeforeTheClear);
    EXPECT_EQ(run.game.guessCount, 0);
    EXPECT_EQ(run.text(21, 28, 13), std::string(13, ' '));
    EXPECT_EQ(run.screen().foreground, 5);
    EXPECT_EQ(run.screen().background, 0);
    ASSERT_GE(cursors.size(), 2u);
    // Grid (1, 12) is row 4, column 37, and entry 17 has its list slot on row 20.
    EXPECT_EQ(cursors[cursors.size() - 2], std::pair(4, 37));  // the placement cell
    EXPECT_EQ(cursors.back(), std::pair(20, 1));               // then the list slot
    // Only entry 17 changed colour; the starter stays magenta, the rest cyan.
    for (int i = 1; i <= 78; ++i) {
        Field f = fieldOfEntry(i);
        // The last cell of a field is looked at, as the number is right-aligned and there is a
        // digit there whatever its length.
        EXPECT_EQ(run.cell(f.row, f.column + f.width - 1).foreground, i == 17 || i == exampleStarterEntry ? 5 : 3) << i;
    }
}

TEST(Match, DownPrintsCellByCell) {
    // 136, entry 1, stands down in grid column 8, rows 1-3; 575, entry 5, down in column 15, rows 13-15.
    Play run;
    // 575 covers rows 13, 14 and 15, so its last digit is on the bottom row: a fit check that
    // stopped one row early would refuse it.
    run.place(1, 1, 8, false).place(5, 13, 15, false).go();
    EXPECT_EQ(answersIn(run.sounds()), (Answers{"MATCH", "MATCH"}));
    expectMatch(run, example(), 1, 1, 8, false, "136 down");
    expectMatch(run, example(), 5, 13, 15, false, "575 down to the bottom edge");
    EXPECT_EQ(run.cell(7, 33), (Cell{' ', 15, 14}));   // the black square (4, 8) below 136 is untouched
    EXPECT_EQ(run.cell(15, 40), (Cell{' ', 15, 14}));  // and the black square (12, 15) above 575
    EXPECT_EQ(run.cursor(), std::pair(8, 1));
    EXPECT_EQ(run.game.guessCount, 0);
}

TEST(Match, ThePlacedDigitsStayWhenLaterNumbersArePlaced) {
    Play run;
    // Each match redraws part of the screen. Checking the three numbers after the last of them
    // shows that a redraw leaves the digits placed earlier alone.
    run.place(17, 1, 12, true).place(1, 1, 8, false).place(6, 8, 1, true).go();
    EXPECT_EQ(answersIn(run.sounds()), (Answers{"MATCH", "MATCH", "MATCH"}));
    expectMatch(run, example(), 17, 1, 12, true, "1966");
    expectMatch(run, example(), 1, 1, 8, false, "136");
    expectMatch(run, example(), 6, 8, 1, true, "681");
}

// =====================================================================================
// Where a number does not fit.

TEST(NoGood, BlackSquaresBoardEdgesAndRunsPastTheEdge) {
    const Puzzle& p = example();
    struct Case {
        int entry, row, column;
        bool across;
        std::string what;
    };
    std::vector<Case> cases = {
        {1, 1, 5, true, "136 across on the black square (1, 5)"},
        {1, 1, 5, false, "136 down on the black square (1, 5)"},
        {78, 15, 12, true, "the longest number on the black square (15, 12)"},
    };
    // From column 40 and row 18, with a number whose first digit is the edge cell's.
    for (int r = 1; r <= 15; ++r) {
        // Zero in the Grid is a black square, and the condition skips such an edge cell
        // altogether. The break takes the first suitable number, one for each row.
        for (int i = 1; i <= 78 && p.grid(r, 15) != 0; ++i) {
            // The first digit agrees with the edge cell, so the refusal has to come from the
            // second one, which would lie outside the board.
            if (i != p.starterIndex && digitsOf(p.values[i])[0] - '0' == p.grid(r, 15)) {
                cases.push_back({i, r, 15, true, "across from column 40, row " + std::to_string(r + 3)});
                break;
            }
        }
    }
    for (int c = 1; c <= 15; ++c) {
        for (int i = 1; i <= 78 && p.grid(15, c) != 0; ++i) {
            if (i != p.starterIndex && digitsOf(p.values[i])[0] - '0' == p.grid(15, c)) {
                cases.push_back({i, 15, c, false, "down from row 18, column " + std::to_string(c + 25)});
                break;
            }
        }
    }
    // Numbers whose digits on the board all agree but which would run past the edge.
    int pastTheEdge = 0;
    for (int i = 1; i <= 78; ++i) {
        if (i == p.starterIndex) continue;
        std::string digits = digitsOf(p.values[i]);
        int length = static_cast<int>(digits.size());
        for (int line = 1; line <= 15; ++line) {
            // At least two digits on the board, because one was tried above, and fewer than the
            // number has, so that at least one runs past the edge.
            for (int onBoard = 2; onBoard < length; ++onBoard) {
                int start = 16 - onBoard;
                for (bool across : {true, false}) {
                    bool agree = true;
                    for (int k = 0; k < onBoard; ++k) {
                        int cell = across ? p.grid(line, start + k) : p.grid(start + k, line);
                        agree = agree && cell == digits[k] - '0';
                    }
                    if (!agree) continue;
                    ++pastTheEdge;
                    cases.push_back({i, across ? line : start, across ? start : line, across,
                                     digits + (across ? " across" : " down") + " with " + std::to_string(onBoard) +
                                         " digits on the board and " + std::to_string(length - onBoard) + " past it"});
                }
            }
        }
    }
    // Without such numbers the loop would add no cases and the test would pass without having
    // tried what it is for.
    EXPECT_GE(pastTheEdge, 2) << "the example puzzle should have numbers that agree up to the edge";
    ASSERT_GE(cases.size(), 20u);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The test's own fit check has to agree that this is a miss; if not, the case was built
        // wrongly and the game is not to blame.
        ASSERT_FALSE(fitsAt(p.grid, p.values[c.entry], c.row, c.column, c.across));
        Play run;
        run.place(c.entry, c.row, c.column, c.across).go();
        EXPECT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
        EXPECT_EQ(run.game.guessCount, 1);
        EXPECT_EQ(run.game.NumberList.used, p.gameList.used);
        // The board is as it was at the start.
        for (int r = 1; r <= 15; ++r) {
            for (int col = 1; col <= 15; ++col) {
                // Three kinds of cell: black squares, the starter's digits, and blanks waiting for
                // a number. A refused number must not have turned one kind into another.
                Cell expected = p.grid(r, col) == 0      ? Cell{' ', 15, 14}
                                : p.inStarterRun(r, col) ? Cell{static_cast<unsigned char>('0' + p.grid(r, col)), 14, 3}
                                                         : Cell{' ', 0, 3};
                ASSERT_EQ(run.cell(r + 3, col + 25), expected) << "grid cell " << r << ", " << col;
            }
        }
    }
}

struct Placement {
    int entry = 0, row = 0, column = 0;
    bool across = true;
};

// A number that agrees with the cells it would cover in all digits but one, at the first, a
// middle or the last position of the number.
std::optional<Placement> oneWrongDigit(const Puzzle& p, int wrongAt, bool across) {
    // Tries each number on each cell in the direction asked for and takes the first place where
    // exactly one digit disagrees. The positions are coded 0 for the first digit, 1 for one in the
    // middle and 2 for the last.
    for (int i = 1; i <= 78; ++i) {
        if (i == p.starterIndex) continue;
        std::string digits = digitsOf(p.values[i]);
        int length = static_cast<int>(digits.size());
        for (int r = 1; r <= 15; ++r) {
            for (int c = 1; c <= 15; ++c) {
                // wrong keeps the latest differing position, which is the only one whenever the
                // count is 1; for other counts it is not used.
                int wrong = -1, differences = 0;
                for (int k = 0; k < length; ++k) {
                    int cell = cellOf(p.grid, across ? r : r + k, across ? c + k : c);
                    // Setting the count to 99 rules the place out for good, since later digits can
                    // add to it but not bring it back to 1.
                    if (cell == 0)
                        differences = 99;  // off the board or black
                    else if (cell != digits[k] - '0')
                        ++differences, wrong = k;
                }
                bool position = wrongAt == 0   ? wrong == 0
                                : wrongAt == 2 ? wrong == length - 1
                                               : wrong > 0 && wrong < length - 1;
                if (differences == 1 && position) return Placement{i, r, c, across};
            }
        }
    }
    return std::nullopt;
}

TEST(NoGood, EveryDigitCountsTheFirstAMiddleAndTheLast) {
    const char* names[] = {"the first", "a middle", "the last"};
    for (int wrongAt : {0, 1, 2}) {
        for (bool across : {true, false}) {
            // Filled in by the predicate while it searches. The last puzzle tried is the one
            // returned, so the two belong together.
            std::optional<Placement> found;
            auto puzzle =
                findPuzzle([&](const Puzzle& p) { return (found = oneWrongDigit(p, wrongAt, across)).has_value(); });
            ASSERT_TRUE(puzzle) << "no time of day found";
            const Placement& at = *found;
            SCOPED_TRACE(timeText(puzzle->time) + ": " + digitsOf(puzzle->values[at.entry]) +
                         (across ? " across" : " down") + " at grid " + std::to_string(at.row) + ", " +
                         std::to_string(at.column) + ", wrong in " + names[wrongAt] + " digit");
            Play run(puzzle->time);
            run.place(at.entry, at.row, at.column, at.across).go();
            EXPECT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
            EXPECT_EQ(run.game.guessCount, 1);
            EXPECT_EQ(run.game.NumberList.used[at.entry], 0);
            EXPECT_EQ(run.cell(at.row + 3, at.column + 25).character, ' ');
        }
    }
}

// Cell (r, 16) does not exist. Were it read anyway, the game's Grid would give the cell that
// follows row r in memory, column 0 of row r + 1, which the game never uses: the test puts the
// number's last digit there, so that only a fit check that stays inside the Grid says NO GOOD.
TEST(NoGood, ANumberRunningPastTheRowsEndIsNoGoodWhateverLiesBeyondIt) {
    auto onePastTheEdge = [](const Puzzle& p) -> std::optional<Placement> {
        for (int i = 1; i <= 78; ++i) {
            if (i == p.starterIndex) continue;
            std::string digits = digitsOf(p.values[i]);
            // Starting at 17 minus the length puts the last digit on column 16: a number of three
            // digits covers 14, 15 and 16.
            int length = static_cast<int>(digits.size()), start = 17 - length;
            // Row 15 is left out because the planted digit goes into column 0 of the row below.
            for (int r = 1; r <= 14; ++r) {
                bool agree = true;
                // Compares all digits but the last, which has no cell on the board.
                for (int k = 0; k + 1 < length; ++k) agree = agree && p.grid(r, start + k) == digits[k] - '0';
                if (agree) return Placement{i, r, start, true};
            }
        }
        return std::nullopt;
    };
    std::optional<Placement> found;
    auto puzzle = findPuzzle([&](const Puzzle& p) { return (found = onePastTheEdge(p)).has_value(); });
    ASSERT_TRUE(puzzle);
    const Placement& at = *found;
    std::string digits = digitsOf(puzzle->values[at.entry]);
    SCOPED_TRACE(timeText(puzzle->time) + ": " + digits + " across at grid " + std::to_string(at.row) + ", " +
                 std::to_string(at.column));
    Play run(puzzle->time);
    run.pick(at.entry).toCell(at.row, at.column);
    // The digit goes in shortly before the A, so the board has long been made and drawn when the
    // Grid is changed. Later checks write the same value again, which does no harm.
    run.watchers.push_back([&run, &at, &digits, time = run.nextKeyAt - 0.01] {
        if (run.now() >= time) run.game.Grid(at.row + 1, 0) = digits.back() - '0';
        return false;
    });
    run.press(key('A')).go();
    EXPECT_EQ(answersIn(run.sounds()), Answers{"NO GOOD"});
    EXPECT_EQ(run.game.guessCount, 1);
    EXPECT_EQ(run.game.NumberList.used[at.entry], 0);
    for (int c = at.column; c <= 15; ++c) EXPECT_EQ(run.cell(at.row + 3, c + 25), (Cell{' ', 0, 3}));
}

// =====================================================================================
// A number fits wherever its digits stand.

// A 3-digit number equal to the first three cells of a longer run (or, with middle, to three
// cells inside one), whose next cell is not the starter's.
std::optional<Placement> shortNumberOnLongerRun(const Puzzle& p, bool middle) {
    for (int i = 1; i <= 9; ++i) {
        if (i == p.starterIndex) continue;
        for (const GridRun& run : p.runs) {
            if (run.length < 4 || run == p.starterRun) continue;
            // From the front there is the one offset 0. In the middle the offsets start at 1, and
            // with the check below a run needs five cells: in a run of four, offset 1 already ends
            // on the last cell.
            for (int offset = middle ? 1 : 0; offset <= (middle ? run.length - 3 : 0); ++offset) {
                int r = run.row + (run.across ? 0 : offset), c = run.column + (run.across ? offset : 0);
                int nextR = run.across ? r : r + 3, nextC = run.across ? c + 3 : c;
                // The cell after the three digits has to be part of the run and must not show a
                // starter digit, because the test expects to find it blank.
                if (offset + 3 >= run.length || p.inStarterRun(nextR, nextC)) continue;
                if (fitsAt(p.grid, p.values[i], r, c, run.across)) return Placement{i, r, c, run.across};
            }
        }
    }
    return std::nullopt;
}

void expectShortMatch(bool middle) {
    std::optional<Placement> found;
    auto puzzle = findPuzzle([&](const Puzzle& p) { return (found = shortNumberOnLongerRun(p, middle)).has_value(); });
    ASSERT_TRUE(puzzle) << "no time of day found";
    const Placement& at = *found;
    SCOPED_TRACE(timeText(puzzle->time) + ": " + digitsOf(puzzle->values[at.entry]) +
                 (at.across ? " across" : " down") + " at grid " + std::to_string(at.row) + ", " +
                 std::to_string(at.column));
    Play run(puzzle->time);
    run.place(at.entry, at.row, at.column, at.across).go();
    EXPECT_EQ(answersIn(run.sounds()), Answers{"MATCH"});
    expectMatch(run, *puzzle, at.entry, at.row, at.column, at.across, "the three digits");
    // The cell after the third digit, in the direction of the placement.
    int r = at.row + (at.across ? 0 : 3), c = at.column + (at.across ? 3 : 0);
    EXPECT_EQ(run.cell(r + 3, c + 25), (Cell{' ', 0, 3})) << "the fourth cell stays blank";
    EXPECT_EQ(run.game.guessCount, 0);
}

TEST(Match, AThreeDigitNumberOnTheFirstCellsOfALongerRun) { expectShortMatch(false); }
TEST(Match, AThreeDigitNumberInTheMiddleOfALongerRun) { expectShortMatch(true); }

// A number read only from runs of one direction that fits somewhere in the other.
std::optional<Placement> numberInTheOtherDirection(const Puzzle& p, bool fromAcross) {
    for (int i = 1; i <= 78; ++i) {
        if (i == p.starterIndex) continue;
        bool readAcross = false, readDown = false;
        for (const GridRun& run : p.runs) {
            if (run.value != p.values[i]) continue;
            (run.across ? readAcross : readDown) = true;
        }
        // Going by fromAcross = true, the number must have been read across and not down; for
        // false it is the other way round. A number read in both directions proves nothing here
        // and is passed over.
        if (readAcross != fromAcross || readDown == fromAcross) continue;
        for (int r = 1; r <= 15; ++r)
            for (int c = 1; c <= 15; ++c)
                if (fitsAt(p.grid, p.values[i], r, c, !fromAcross)) return Placement{i, r, c, !fromAcross};
    }
    return std::nullopt;
}

TEST(Match, InTheOtherDirectionThanTheNumberWasReadFrom) {
    for (bool fromAcross : {true, false}) {
        std::optional<Placement> found;
        auto puzzle =
            findPuzzle([&](const Puzzle& p) { return (found = numberInTheOtherDirection(p, fromAcross)).has_value(); });
        ASSERT_TRUE(puzzle) << "no time of day found";
        const Placement& at = *found;
        SCOPED_TRACE(timeText(puzzle->time) + ": " + digitsOf(puzzle->values[at.entry]) + ", read " +
                     (fromAcross ? "across" : "down") + ", placed at grid " + std::to_string(at.row) + ", " +
                     std::to_string(at.column));
        Play run(puzzle->time);
        run.place(at.entry, at.row, at.column, at.across).go();
        EXPECT_EQ(answersIn(run.sounds()), Answers{"MATCH"});
        expectMatch(run, *puzzle, at.entry, at.row, at.column, at.across, "the other direction");
    }
}

TEST(Match, TwoEqualNumbersAreBothPlacedOnTheSameCells) {
    int first = 0;
    auto puzzle = findPuzzle([&](const Puzzle& p) {
        for (int i = 1; i < 78; ++i) {
            // The values are sorted, so equal numbers stand next to each other. The starter's
            // value is avoided because one of its entries is used from the start.
            if (p.values[i] == p.values[i + 1] && p.values[i] != p.starterRun.value) {
                first = i;
                return true;
            }
        }
        return false;
    });
    ASSERT_TRUE(puzzle) << "no time of day found";
    const Puzzle& p = *puzzle;
    std::vector<GridRun> places = p.placesOf(p.values[first]);
    // Two places for two entries, so that the test can offer the second twin the first one's cells
    // and then its own.
    ASSERT_EQ(places.size(), 2u);
    SCOPED_TRACE(timeText(p.time) + ": " + digitsOf(p.values[first]) + " twice");
    Play run(p.time);
    // The second twin matches on cells that are already filled, as the digits there agree with it.
    // The third pick is refused, so its arrows and its letter go to the list loop; the list
    // cursor's final place is not checked for that reason.
    run.place(first, places[0]).place(first + 1, places[0]).place(first + 1, places[1]).go();
    EXPECT_EQ(answersIn(run.sounds()), (Answers{"MATCH", "MATCH", "ALREADY USED"}));
    expectMatch(run, p, first, places[0].row, places[0].column, places[0].across, "the first", false);
    expectMatch(run, p, first + 1, places[0].row, places[0].column, places[0].across, "the second, on the same cells",
                false);
    EXPECT_EQ(run.text(24, 1, 12), "ALREADY USED");  // the other run's cells need no third number
    EXPECT_EQ(run.game.guessCount, 0);
}

TEST(Match, TheLowerTwinOfTheStarterCanStillBePlaced) {
    auto puzzle = findPuzzle(
        [](const Puzzle& p) { return p.starterIndex > 1 && p.values[p.starterIndex - 1] == p.starterRun.value; },
        20000);
    // Such a puzzle is rare, hence the longer search, and finding none says nothing about the
    // game. The test is then skipped and does not fail.
    if (!puzzle) GTEST_SKIP() << "no time of day with a twin of the starter among those searched";
    const Puzzle& p = *puzzle;
    SCOPED_TRACE(timeText(p.time));
    EXPECT_EQ(p.gameList.used[p.starterIndex], 1);
    EXPECT_EQ(p.gameList.used[p.starterIndex - 1], 0);
    Play run(p.time);
    // The digits are already shown on these cells. The match changes the entry's flag and its
    // colour in the panel, while the board looks as before.
    run.place(p.starterIndex - 1, p.starterRun).go();  // on the starter's own cells
    EXPECT_EQ(answersIn(run.sounds()), Answers{"MATCH"});
    expectMatch(run, p, p.starterIndex - 1, p.starterRun.row, p.starterRun.column, false, "the twin");
}

// =====================================================================================
// The function keys in the middle of play.

struct Interruption {
    const char* what;
    std::function<void(Play&)> before;  // ends with the key after which F5 comes
    double after;                       // seconds after that key
    std::function<void(Play&)> rest;
};

// Each rest carries on from where its before left the cursor. The offsets fall inside what they
// name: 0.02 s is less than the gap between two keys, and 2.0 s is past the 1.5 s tune and within
// the idle count.
const Interruption interruptions[] = {
    {"in the list loop", [](Play& r) { r.toEntry(45); }, 0.02,
     [](Play& r) { r.listArrow(Arrow::down).press(key('N')); }},
    {"in the placement loop", [](Play& r) { r.pick(1).toCell(2, 5); }, 0.02,
     [](Play& r) {
         // From grid (2, 5) one Up and three Rights lead to (1, 8), where 136 stands down, so this
         // script ends in a match.
         r.press(up()).press({right(), right(), right()}).press(key('D'));
     }},
    {"during the match tune", [](Play& r) { r.place(1, 1, 8, false); }, 0.7, [](Play& r) { r.pick(2); }},
    {"during the idle count of NO GOOD across", [](Play& r) { r.place(1, 1, 1, true); }, 2.0,
     [](Play& r) { r.pick(3).press(right()); }},
    {"during the tune of NO GOOD down", [](Play& r) { r.place(1, 1, 1, false); }, 0.3, [](Play& r) { r.pick(3); }},
    {"during the tune of ALREADY USED", [](Play& r) { r.pick(exampleStarterEntry); }, 1.0,
     [](Play& r) { r.listArrow(Arrow::right).press(key('N')); }},
};

TEST(FunctionKeys, F5PrintsAndPlayGoesOnExactlyWhereItWas) {
    const std::string printout = fixture("printout-12.34.56.78.prn");
    ASSERT_EQ(printedLines(printout), 100);
    for (const Interruption& at : interruptions) {
        SCOPED_TRACE(at.what);
        // Stopped right after the printout, and after the keys that follow it.
        for (bool withRest : {false, true}) {
            Play plain, printed;
            for (Play* run : {&plain, &printed}) {
                at.before(*run);
                // The extra key does not shift the script, so in both runs the keys of the rest
                // come at the same moments and the two can be compared field by field.
                if (run == &printed) run->pressDuring(at.after, F(5));
                if (withRest) at.rest(*run);
                run->go();
            }
            EXPECT_EQ(plain.printout(), "");
            EXPECT_EQ(printed.printout(), printout);
            // The same list of sounds means that the printout neither broke off a tune nor had one
            // played twice.
            EXPECT_EQ(printed.sounds(), plain.sounds());
            expectSameState(stateOf(printed), stateOf(plain),
                            withRest ? "after the keys that follow" : "right after F5");
            EXPECT_FALSE(printed.exitStatus);
        }
    }
}

TEST(FunctionKeys, F5TwiceInThePlacementLoopPrintsTwice) {
    Play run;
    run.pick(1).press(F(5)).press(right()).press(F(5)).go();
    EXPECT_EQ(printedLines(run.printout()), 200);
    EXPECT_EQ(run.cursor(), std::pair(4, 27));
    // The pick is still open after two printouts, with its digits in place and the cursor one step
    // further right.
    EXPECT_EQ(run.game.pickedText, "136");
}

TEST(FunctionKeys, F1AbandonsPlayAndOnlyF5AndF9StillWork) {
    struct Case {
        const char* what;
        std::function<void(Play&)> toF1;  // the keys up to F1, F1 included
    };
    const Case cases[] = {
        {"in the list loop", [](Play& r) { r.toEntry(30).press(F(1)); }},
        {"in the placement loop", [](Play& r) { r.pick(1).toCell(1, 8).press(F(1)); }},
        {"during NO GOOD's idle count", [](Play& r) { r.place(1, 1, 1, true).pressDuring(2.0, F(1)); }},
        {"during the match tune", [](Play& r) { r.place(1, 1, 8, false).pressDuring(1.0, F(1)); }},
    };
    const std::string printout = fixture("printout-12.34.56.78-after-F1.prn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play solution, keysAfter;
        // Both runs play the same keys up to F1. One stops there and the other gets a handful of
        // keys more, which must leave no trace in the state or in the tone log.
        c.toF1(solution);
        c.toF1(keysAfter);
        keysAfter.type("NnAaDd").press({up(), down(), left(), right(), F(1), F(2), key('x')}).type("D");
        solution.go();
        keysAfter.go();
        EXPECT_EQ(solution.text(3, 7, 8), "SOLUTION");
        EXPECT_EQ(keysAfter.keys().left(), 0u);
        EXPECT_EQ(answersIn(keysAfter.sounds()), answersIn(solution.sounds()));
        expectSameState(stateOf(keysAfter), stateOf(solution), "keys after F1");
        // F1 comes in the idle count, 2.0 s after the A, while the guess is added after the count
        // has run out at 2.5 s.
        EXPECT_EQ(keysAfter.game.guessCount, 0);  // even the miss of the idle count is not counted
        EXPECT_FALSE(keysAfter.exitStatus);

        Play printAndQuit;
        c.toF1(printAndQuit);
        printAndQuit.type("N").press(F(5)).press(key('A')).press(F(9)).type("N");
        printAndQuit.go();
        // One fixture serves all the cases, since the solution's printout does not depend on how
        // far play had come.
        EXPECT_EQ(printAndQuit.printout(), printout);
        EXPECT_EQ(printAndQuit.exitStatus, 0);
    }
}

TEST(FunctionKeys, F9EndsTheProgramFromAnyPointOfPlay) {
    struct Case {
        const char* what;
        std::function<void(Play&)> script;
        int guesses;
    };
    const Case cases[] = {
        {"in the list loop", [](Play& r) { r.toEntry(40).press(F(9)); }, 0},
        {"in the placement loop", [](Play& r) { r.pick(40).toCell(5, 5).press(F(9)); }, 0},
        {"during the idle count, before the guess is counted",
         [](Play& r) { r.place(1, 1, 1, true).pressDuring(2.0, F(9)); }, 0},
        {"during the match tune", [](Play& r) { r.place(1, 1, 8, false).pressDuring(0.5, F(9)); }, 0},
        {"after a miss", [](Play& r) { r.place(1, 1, 1, false).press(F(9)); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Play run;
        c.script(run);
        // Keys after F9 are scripted to show that the end is final: they would pick and miss if
        // play still went on.
        run.type("NNA");  // never read
        run.go();
        EXPECT_EQ(run.exitStatus, 0);
        // The game gives the screen back 80 columns wide with the key labels on.
        EXPECT_EQ(run.screen().width, 80);
        EXPECT_TRUE(run.screen().keyLabelLine);
        // An interrupted across miss is not counted, because the count goes up after the pause. A
        // down miss followed by F9 three seconds later is.
        EXPECT_EQ(run.game.guessCount, c.guesses);
    }
}

// =====================================================================================
// Whole games: every number placed, found by the test's own scan and reached by the arrows.

struct WholeGame {
    // What the script contains, noted while it is written. The tests hold the game's own counts
    // against these numbers.
    int misses = 0;
    int cancels = 0;
    int placements = 0;
};

// Picks and places every unused entry in a shuffled order; every seventh entry is first tried
// where it does not fit, and every eleventh picked and given up once.
WholeGame playWholeGame(Play& run, const Puzzle& p, unsigned seed) {
    WholeGame game;
    // The runs are handed out one by one, so twins get different places. The starter's run is left
    // out because its entry is used from the start.
    std::map<int, std::vector<GridRun>> free;  // value -> runs not yet used for it
    for (const GridRun& r : p.runs)
        if (!(r == p.starterRun)) free[r.value].push_back(r);
    std::vector<int> order;
    for (int i = 1; i <= p.count(); ++i)
        if (i != p.starterIndex) order.push_back(i);
    std::mt19937 random(seed);
    // The order that std::shuffle gives for a seed may differ between standard libraries, so the
    // tests compare with the counts returned here and do not name entries.
    std::shuffle(order.begin(), order.end(), random);
    for (std::size_t n = 0; n < order.size(); ++n) {
        int entry = order[n];
        std::vector<GridRun>& runs = free[p.values[entry]];
        EXPECT_FALSE(runs.empty()) << "entry " << entry;
        if (runs.empty()) continue;
        // A copy, as the element is removed from the list on the next line.
        GridRun target = runs.back();
        runs.pop_back();
        // With 77 entries, n runs from 0 to 76, so this branch is taken 11 times (3, 10, up to 73)
        // and the cancelled pick below 7 times (5, 16, up to 71).
        if (n % 7 == 3) {
            // A miss: the other direction from the run's first cell, or one cell further on.
            Placement miss{entry, target.row, target.column, !target.across};
            // The number may happen to fit in the other direction as well. Then it is tried in its
            // own direction, one cell along its run, and the check below makes sure that this is a
            // miss.
            if (fitsAt(p.grid, p.values[entry], miss.row, miss.column, miss.across))
                miss = {entry, target.row + (target.across ? 0 : 1), target.column + (target.across ? 1 : 0),
                        target.across};
            EXPECT_FALSE(fitsAt(p.grid, p.values[entry], miss.row, miss.column, miss.across));
            run.place(entry, miss.row, miss.column, miss.across);
            ++game.misses;
        }
        if (n % 11 == 5) {
            run.pick(entry).toCell(target.row, target.column).press(key('n'));
            ++game.cancels;
        }
        // The entry is picked anew: a miss uses its pick up and a cancelled one is given up, so
        // neither stands in the way of the real placement.
        run.pick(entry)
            .toCell(target.row, target.column)
            .press(key(target.across ? (n % 2 ? 'A' : 'a') : (n % 2 ? 'D' : 'd')));
        ++game.placements;
    }
    return game;
}

// On a finished board every white cell shows its digit in yellow on cyan, whether it came from the
// starter or from one or two placements.
void expectSolvedBoard(const GameRun& run, const Puzzle& p) {
    for (int r = 1; r <= 15; ++r) {
        for (int c = 1; c <= 15; ++c) {
            Cell expected =
                p.grid(r, c) == 0 ? Cell{' ', 15, 14} : Cell{static_cast<unsigned char>('0' + p.grid(r, c)), 14, 3};
            ASSERT_EQ(run.cell(r + 3, c + 25), expected) << "grid cell " << r << ", " << c;
        }
    }
}

TEST(WholeGame, EveryNumberPlacedByTheArrowsFillsTheBoard) {
    for (TimeOfDay time : {exampleTime, TimeOfDay{7, 5, 3, 1}, TimeOfDay{21, 0, 17, 42}}) {
        Puzzle p = puzzleAt(time);
        SCOPED_TRACE(timeText(time));
        Play run(time);
        WholeGame game = playWholeGame(run, p, 17);
        // The slot where the script leaves the list cursor, by the test's table. It is known
        // before the run, as the keys have all been written by now.
        Slot last = run.list;
        run.go();
        ASSERT_EQ(run.keys().left(), 0u);
        EXPECT_FALSE(run.exitStatus);

        for (int i = 1; i <= 78; ++i) EXPECT_EQ(run.game.NumberList.used[i], 1) << "entry " << i;
        expectSolvedBoard(run, p);
        // All 78 entries less the starter's.
        EXPECT_EQ(game.placements, 77);
        EXPECT_GT(game.cancels, 0);
        EXPECT_GT(game.misses, 5);
        EXPECT_EQ(run.game.guessCount, game.misses);
        EXPECT_EQ(run.text(21, 28, 13), guessLine(game.misses));
        std::vector<std::string> heard = answersIn(run.sounds());
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "MATCH"), 77);
        EXPECT_EQ(std::count(heard.begin(), heard.end(), "NO GOOD"), game.misses);
        // The matches and the misses make up the whole log: there is no tune for finishing, and no
        // pick was refused.
        EXPECT_EQ(static_cast<int>(heard.size()), 77 + game.misses);
        for (int i = 1; i <= 78; ++i) {
            Field f = fieldOfEntry(i);
            EXPECT_EQ(run.text(f.row, f.column, f.width), rightAligned(p.values[i], f.width));
            for (int c = f.column; c < f.column + f.width; ++c)
                EXPECT_EQ(run.cell(f.row, c).foreground, 5) << "entry " << i;
        }
        // No word of completion: the message line is blank and play waits in the list.
        EXPECT_EQ(run.text(24, 1, 21), std::string(21, ' '));
        EXPECT_EQ(run.cursor(), std::pair(last.row, last.column));
        EXPECT_EQ(run.game.listCursorRow, last.row);
        EXPECT_EQ(run.game.listCursorCol, last.column);
    }
}

TEST(WholeGame, WithEverythingUsedEveryPickAnswersAlreadyUsedAndPlayGoesOn) {
    const Puzzle& p = example();
    Play done;
    // The same puzzle and seed write the same script in both runs, so the first one ends exactly
    // where the second goes on with its extra picks.
    playWholeGame(done, p, 5);
    done.go();
    PlayState finished = stateOf(done);

    Play run;
    playWholeGame(run, p, 5);
    run.press(key('N'))
        .toEntry(1)
        .press(key('N'))
        .toEntry(78)
        .press(key('n'))
        .toEntry(exampleStarterEntry)
        .press(key('N'));
    // One more refusal, then A and D, which the list loop drops. With the four picks above that
    // makes the five refusals expected at the end of the log.
    run.press(key('N')).press(key('A')).press(key('D'));
    run.go();
    std::vector<std::string> heard = answersIn(run.sounds());
    ASSERT_GE(heard.size(), 5u);
    EXPECT_EQ(Answers(heard.end() - 5, heard.end()), Answers(5, "ALREADY USED"));
    EXPECT_EQ(run.text(24, 1, 19), "ALREADY USED       ");
    EXPECT_EQ(run.game.guessCount, finished.guessCount);
    expectSolvedBoard(run, p);
    // Apart from the message line and the readout the screen is as it was when the last number went in.
    Screen expected = finished.screen;
    // What the extra picks may change is taken over from the run: the message line, the readout,
    // the cursor and the colour in force. Whatever else differs is reported.
    for (int column = 1; column <= 19; ++column) expected.at(24, column) = run.cell(24, column);
    for (int column = 31; column <= 37; ++column) expected.at(20, column) = run.cell(20, column);
    expected.cursorRow = run.screen().cursorRow;
    expected.cursorColumn = run.screen().cursorColumn;
    expected.foreground = run.screen().foreground;
    expectSameScreen(run.screen(), expected, "after picks of used entries");
    EXPECT_EQ(run.cursor(), std::pair(11, 6));
}

// =====================================================================================
// Long random key streams against the test's own model of play.

// What play does with each key, as the rules of the game tell it, independent of the game's code.
struct PlayModel {
    // A reference, so the puzzle has to outlive the model and the many copies made of it in the
    // random key test.
    const Puzzle& p;
    Slot list;
    bool placing = false;
    int boardRow = 4, boardCol = 26;
    int pickedIndex = 1;
    std::array<bool, NumberListData::capacity + 1> used{};
    int guessCount = 0, matches = 0, alreadyUsed = 0, printouts = 0;
    // Two colours because they part company: a refusal or a match changes the one in force at
    // once, while the readout takes it over with the next list move.
    int colourInForce = 4, readoutColour = 4;
    int printoutSize = 0;  // bytes of one printout of this puzzle
    std::string message = blanks19;
    std::array<std::array<char, 16>, 16> board{};  // shown digits, ' ' for none

    // Sets the model to the start of play: the starter's entry used and its digits shown. The
    // board's row and column 0 stay unused, as in the grid's own counting.
    explicit PlayModel(const Puzzle& puzzle) : p(puzzle) {
        for (int i = 1; i <= 78; ++i) used[i] = i == p.starterIndex;
        for (auto& row : board) row.fill(' ');
        for (int k = 0; k < p.starterRun.length; ++k)
            board[p.starterRun.row + k][p.starterRun.column] =
                static_cast<char>('0' + p.grid(p.starterRun.row + k, p.starterRun.column));
    }

    void press(RawKey k) {
        // F5 is dealt with first, since it means the same in both loops and changes nothing but
        // the number of printouts.
        if (k == F(5)) {
            ++printouts;
            return;
        }
        // An extended key can carry a letter's code, 78 for N for instance, and must not be taken
        // for the letter.
        bool letter = !k.extended;
        char c = static_cast<char>(k.code);
        if (letter && (c == 'N' || c == 'n')) {
            // N has three meanings: it gives up an open pick, is refused on a used entry, or opens
            // a pick. Giving up leaves the message alone, for accepting the pick had already
            // blanked it.
            if (placing)
                placing = false;
            else if (used[pickedIndex]) {
                ++alreadyUsed;
                message = "ALREADY USED       ";
                colourInForce = 5;
            } else {
                placing = true;
                boardRow = 4;
                boardCol = 26;
                message = blanks19;
            }
            return;
        }
        if (placing && letter && (c == 'A' || c == 'a' || c == 'D' || c == 'd')) {
            bool across = c == 'A' || c == 'a';
            // Back from the screen to the grid: row 4, column 26 is cell (1, 1).
            int row = boardRow - 3, column = boardCol - 25;
            if (fitsAt(p.grid, p.values[pickedIndex], row, column, across)) {
                std::string digits = digitsOf(p.values[pickedIndex]);
                for (std::size_t i = 0; i < digits.size(); ++i)
                    board[row + (across ? 0 : i)][column + (across ? i : 0)] = digits[i];
                // A match marks the entry and puts magenta in force; a miss adds to the count and
                // leaves the colour as it is.
                used[pickedIndex] = true;
                ++matches;
                colourInForce = 5;
            } else {
                ++guessCount;
            }
            // The line is blank after either outcome. "MATCH" and "NO GOOD" are not modelled,
            // since the comparison takes place when the next key comes due and they have gone by
            // then.
            message = blanks19;
            placing = false;
            return;
        }
        if (!k.extended) return;
        std::optional<Arrow> arrow;
        if (k == up()) arrow = Arrow::up;
        if (k == down()) arrow = Arrow::down;
        if (k == left()) arrow = Arrow::left;
        if (k == right()) arrow = Arrow::right;
        if (!arrow) return;
        if (placing) {
            // The cursor stops at rows 4 and 18 and columns 26 and 40, where the list cursor would
            // wrap instead.
            if (*arrow == Arrow::up && boardRow > 4) --boardRow;
            if (*arrow == Arrow::down && boardRow < 18) ++boardRow;
            if (*arrow == Arrow::left && boardCol > 26) --boardCol;
            if (*arrow == Arrow::right && boardCol < 40) ++boardCol;
        } else {
            list = moved(list, *arrow);
            pickedIndex = entryOfSlot(list);
            // A step in the list is what rewrites the readout, so this is the one place where its
            // colour catches up.
            readoutColour = colourInForce;
        }
    }
};

// The answers heard so far, counted as the tone log grows (a tune is logged whole, between two
// event checks).
struct AnswerCount {
    std::size_t heardUpTo = 0;
    int noGood = 0, match = 0, alreadyUsed = 0, other = 0;
    void update(const std::vector<Sound>& log) {
        // Just the part of the log that has not been counted yet is cut into answers. That works
        // because a tune is never split between two updates.
        for (const std::string& a : answersIn({log.begin() + heardUpTo, log.end()}))
            ++(a == "NO GOOD" ? noGood : a == "MATCH" ? match : a == "ALREADY USED" ? alreadyUsed : other);
        heardUpTo = log.size();
    }
};

// The differences between the game and the model, as text; empty when they agree.
std::string differences(const Play& run, const PlayModel& m, const AnswerCount& heard) {
    std::ostringstream out;
    const Game& g = run.game;
    // The text is handed in as a function and built only when the check fails. This runs before
    // each of some 30000 keys, nearly always without a difference.
    auto check = [&](bool ok, auto what) {
        if (!ok) out << what() << "; ";
    };
    auto pair = [](int a, int b) { return std::to_string(a) + "," + std::to_string(b); };
    check(g.listCursorRow == m.list.row && g.listCursorCol == m.list.column, [&] {
        return "list cursor " + pair(g.listCursorRow, g.listCursorCol) + " expected " + pair(m.list.row, m.list.column);
    });
    check(g.pickedIndex == m.pickedIndex, [&] { return "pickedIndex " + pair(g.pickedIndex, m.pickedIndex); });
    // The stored placement position is compared while a number is being placed; in the list the
    // visible cursor has to be on the list slot instead.
    if (m.placing) {
        check(g.boardCursorRow == m.boardRow && g.boardCursorCol == m.boardCol, [&] {
            return "placement cursor " + pair(g.boardCursorRow, g.boardCursorCol) + " expected " +
                   pair(m.boardRow, m.boardCol);
        });
        check(run.cursor() == std::pair(m.boardRow, m.boardCol),
              [] { return "screen cursor not on the placement cursor"; });
    } else {
        check(run.cursor() == std::pair(m.list.row, m.list.column),
              [] { return "screen cursor not on the list slot"; });
    }
    check(g.NumberList.used == m.used, [] { return "used flags"; });
    check(g.guessCount == m.guessCount, [&] { return "guessCount " + pair(g.guessCount, m.guessCount); });
    check(run.text(24, 1, 19) == m.message,
          [&] { return "message line [" + run.text(24, 1, 19) + "] expected [" + m.message + "]"; });
    check(run.text(20, 29, 9) == "#=" + rightAligned(m.p.values[m.pickedIndex], 7),
          [&] { return "readout " + run.text(20, 29, 9); });
    // The last column of the readout has a digit in it for a number of any length.
    check(run.cell(20, 37).foreground == m.readoutColour,
          [&] { return "readout colour " + std::to_string(run.cell(20, 37).foreground); });
    check(run.text(21, 28, 13) == (m.guessCount > 0 ? guessLine(m.guessCount) : std::string(13, ' ')),
          [&] { return "guess line [" + run.text(21, 28, 13) + "]"; });
    // One wrong cell is enough for the report, and wrong ends both loops after it.
    for (int r = 1, wrong = 0; r <= 15 && !wrong; ++r) {
        for (int c = 1; c <= 15 && !wrong; ++c) {
            Cell expected = m.p.grid(r, c) == 0    ? Cell{' ', 15, 14}
                            : m.board[r][c] == ' ' ? Cell{' ', 0, 3}
                                                   : Cell{static_cast<unsigned char>(m.board[r][c]), 14, 3};
            if (!(run.cell(r + 3, c + 25) == expected))
                wrong = 1, out << "board cell " << r << "," << c << " is " << cellText(run.cell(r + 3, c + 25)) << "; ";
        }
    }
    for (int i = 1; i <= 78; ++i) {
        Field f = fieldOfEntry(i);
        // Magenta for a used entry, cyan for one still to be placed.
        if (run.cell(f.row, f.column + f.width - 1).foreground != (m.used[i] ? 5 : 3)) {
            out << "panel colour of entry " << i << "; ";
            break;
        }
    }
    // The tunes are a second witness, apart from the game's own fields: a guess counted without
    // its tune, or a tune without its guess, is found here.
    check(heard.noGood == m.guessCount, [] { return "NO GOOD tunes"; });
    check(heard.match == m.matches, [] { return "MATCH tunes"; });
    check(heard.alreadyUsed == m.alreadyUsed, [] { return "ALREADY USED tunes"; });
    check(heard.other == 0, [] { return "other sounds"; });
    // Each printout of one puzzle has the same number of bytes, so the total tells whether one is
    // missing, cut short or too many.
    check(static_cast<int>(run.printout().size()) == m.printouts * m.printoutSize, [] { return "printouts"; });
    return out.str();
}

// A random key: arrows most, the three letters in both cases, junk of every kind, F5 now and
// then, and sometimes the way to a number that fits (so that matches happen).
std::vector<RawKey> randomKeys(std::mt19937& random, const PlayModel& m) {
    std::uniform_int_distribution<int> percent(0, 99), byte(0, 255);
    auto one = [&](std::string_view from) {
        return key(from[std::uniform_int_distribution<std::size_t>(0, from.size() - 1)(random)]);
    };
    // Out of a hundred rolls 35 give an arrow, 12 an N, 12 a placing letter, 12 a junk character,
    // 8 a junk extended key and one an F5. The other 20 give a whole way to a number.
    int roll = percent(random);
    if (roll < 35) {
        constexpr Arrow arrows[] = {Arrow::up, Arrow::down, Arrow::left, Arrow::right};
        return {arrowKey(arrows[percent(random) % 4])};
    }
    if (roll < 47) return {one("Nn")};
    if (roll < 59) return {one("AaDd")};
    if (roll < 71) {
        for (;;) {
            int c = byte(random);
            // Code 0 has to be let through by itself, because strchr finds the string's end for it
            // and it would be thrown out together with the letters.
            if (!std::strchr("NnAaDd", c) || c == 0) return {key(static_cast<char>(c))};
        }
    }
    if (roll < 79) {
        for (;;) {
            int code = byte(random);
            // The scan codes of Up, Left, Right and Down. The arrows and F5 have their shares
            // elsewhere, and F1 or F9 would put an end to play in the middle of the stream.
            bool arrow = code == 72 || code == 75 || code == 77 || code == 80;
            bool event = code == 59 || code == 63 || code == 67;  // F1, F5 and F9
            if (!arrow && !event) return {RawKey{true, static_cast<unsigned char>(code)}};
        }
    }
    if (roll < 80) return {F(5)};
    // The way to a number and, mostly, to a place where it fits.
    std::vector<RawKey> keys;
    Slot from = m.list;
    // An open pick is given up first, so that the arrows reach the list. The list cursor has not
    // moved meanwhile, and the path can start from the model's slot.
    if (m.placing) keys.push_back(key('N'));
    // The entry may be used already. Its N is then refused and the keys that follow act in the
    // list, which the model follows just as well.
    int entry = std::uniform_int_distribution<int>(1, 78)(random);
    for (Arrow a : pathBetween(from, slotOfEntry(entry))) keys.push_back(arrowKey(a));
    keys.push_back(one("Nn"));
    GridRun target;
    if (percent(random) < 65) {
        // Each entry's value was read from some run, so there is at least one place to choose from
        // and the range below is valid. The starter's run is among them.
        std::vector<GridRun> places;
        for (const GridRun& r : m.p.runs)
            if (r.value == m.p.values[entry]) places.push_back(r);
        target = places[std::uniform_int_distribution<std::size_t>(0, places.size() - 1)(random)];
    } else {
        std::uniform_int_distribution<int> cell(1, 15);
        // Any cell in either direction, which may be black or too near the edge; this is where
        // many of the misses come from.
        target = {percent(random) < 50, cell(random), cell(random), 0, 0};
    }
    for (int r = 1; r < target.row; ++r) keys.push_back(down());
    for (int c = 1; c < target.column; ++c) keys.push_back(right());
    keys.push_back(one(target.across ? "Aa" : "Dd"));
    return keys;
}

TEST(RandomKeys, NeverBreakAnInvariantAndAlwaysAgreeWithTheModel) {
    constexpr int seeds = 20, keysPerSeed = 1500;
    for (int seed = 1; seed <= seeds; ++seed) {
        TimeOfDay time = seed == 1 ? exampleTime : timeFromHundredths(seed * 539141 % 8640000);
        Puzzle p = puzzleAt(time);
        SCOPED_TRACE("seed " + std::to_string(seed) + ", " + timeText(time));
        std::mt19937 random(seed);
        Play run(time);
        PlayModel model(p);
        // Takes a run of its own, so the model can count printouts by their total size.
        model.printoutSize = static_cast<int>(printoutOf(time).size());

        // The model before each key, to be compared when that key comes due.
        struct Due {
            double time;
            PlayModel expected;
            std::string key;
        };
        std::vector<Due> due;
        int keysScripted = 0;
        // The last batch is added whole, so a stream may be somewhat longer than 1500 keys.
        while (keysScripted < keysPerSeed) {
            // The batch is drawn from the model as it stands before its first key. The model then
            // goes through the keys one by one, so that the next batch starts from the right
            // place.
            for (RawKey k : randomKeys(random, model)) {
                run.press(k);
                // The copy is made before the model takes the key: it is what the game should look
                // like when this key comes due, with the answers to the keys before it finished.
                due.push_back(
                    {run.lastKeyAt, model, (k.extended ? "extended " : "character ") + std::to_string(k.code)});
                model.press(k);
                ++keysScripted;
            }
        }

        // At every event check: the invariants; when a key comes due, the model of the keys before it.
        std::string failure;
        std::size_t nextDue = 0;
        AnswerCount heard;
        // Holds the flags of the check before, beginning with those the puzzle starts with.
        auto previousUsed = p.gameList.used;
        run.watchers.push_back([&] {
            if (run.now() < Play::firstKeyAt) return false;  // play has not begun
            const Game& g = run.game;
            const auto& used = g.NumberList.used;
            // The lowest row depends on the column: 23 for the first three panel columns and 21
            // for the last.
            bool listSlot = std::find(slotColumns.begin(), slotColumns.end(), g.listCursorCol) != slotColumns.end() &&
                            g.listCursorRow >= 4 && g.listCursorRow <= lastRowOf(g.listCursorCol);
            bool boardCell =
                g.boardCursorRow >= 4 && g.boardCursorRow <= 18 && g.boardCursorCol >= 26 && g.boardCursorCol <= 40;
            bool onlyUp = true;
            // The flags seldom change, so the bytes are compared as a whole first and looked at
            // one by one only when they differ.
            if (std::memcmp(used.data(), previousUsed.data(), sizeof used) != 0) {
                for (std::size_t i = 0; i < used.size(); ++i) onlyUp = onlyUp && used[i] >= previousUsed[i];
                previousUsed = used;
            }
            // The conditions that must hold at any moment come first, even in the middle of a
            // tune. The model is asked last, and only when a key is due.
            if (!listSlot)
                failure = "the list cursor left the slots";
            else if (!boardCell)
                failure = "the placement cursor left the board";
            else if (!onlyUp)
                failure = "a used flag went back to 0";
            else if (std::memcmp(&g.Grid, &p.grid, sizeof p.grid) != 0)
                failure = "the Grid changed";
            else if (std::memcmp(g.NumberList.value.data(), p.gameList.value.data(), sizeof p.gameList.value) != 0 ||
                     g.NumberList.count != 78)
                failure = "the numbers changed";
            else if (nextDue < due.size() && run.now() >= due[nextDue].time) {
                heard.update(run.sounds());
                std::string wrong = differences(run, due[nextDue].expected, heard);
                if (!wrong.empty())
                    failure = "before key " + std::to_string(nextDue) + " (" + due[nextDue].key + "): " + wrong;
                // One key at most is compared in a check. The keys are at least 0.05 s apart.
                ++nextDue;
            }
            // The run ends at the first failure, so the text still names the key at which things
            // went wrong.
            return !failure.empty();
        });
        run.go();
        ASSERT_EQ(failure, "");
        // All keys were compared, so the run did not stop quietly before the end of the stream.
        EXPECT_EQ(nextDue, due.size());
        EXPECT_EQ(run.keys().left(), 0u);
        EXPECT_FALSE(run.exitStatus);
        // The answer to the last key is heard after the last comparison, so the log is read once
        // more before the final state is held against the model.
        heard.update(run.sounds());
        EXPECT_EQ(differences(run, model, heard), "") << "at the end";
        EXPECT_EQ(run.game.guessCount, heard.noGood);  // the count of the "O4C2P1" tunes
        // A stream without a match or a miss would agree with the model easily; these two checks
        // make sure that both really took place.
        EXPECT_GT(model.matches, 0) << "the stream should have placed some numbers";
        EXPECT_GT(model.guessCount, 0) << "the stream should have missed sometimes";
    }
}

}  // namespace
}  // namespace numcross::testing
