// SPDX-License-Identifier: MIT
// The console's own rules: texts and fields, placement of printed text, colours, random numbers,
// the time of day, tunes and the printer.
#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <utility>

#include "base/end_request.h"
#include "console/text.h"
#include "files.h"
#include "harness.h"

namespace numcross::testing {
namespace {

TEST(TextOperations, NumberTextAndItsParts) {
    EXPECT_EQ(numberText(7), " 7");
    EXPECT_EQ(numberText(0), " 0");
    EXPECT_EQ(numberText(-12), "-12");
    EXPECT_EQ(numberText(9999999), " 9999999");
    EXPECT_EQ(numberText(-999999999999999), "-999999999999999");
    EXPECT_EQ(rightChars(numberText(9), 1), "9");
    EXPECT_EQ(rightChars(numberText(9), 2), " 9");
    EXPECT_EQ(rightChars("abc", 5), "abc");
    EXPECT_EQ(midChars(" 4395", 2, 4), "4395");
    EXPECT_EQ(midChars("abc", 3, 9), "c");
    EXPECT_EQ(midChars("abc", 4, 1), "");
    EXPECT_EQ(repeatChar(3, "xy"), "xxx");
    EXPECT_EQ(textLength("GUESSES="), 8);
    EXPECT_EQ(charCode("N"), 78);
    EXPECT_EQ(charCode(std::string(1, '\0') + "H"), 0);
    EXPECT_EQ(textValue("7"), 7);
    EXPECT_EQ(textValue("  12 3x"), 123);
    EXPECT_EQ(textValue("-4.5"), -4.5);
    EXPECT_EQ(textValue("x7"), 0);
    EXPECT_EQ(floorOf(-0.5), -1);
    EXPECT_EQ(floorOf(8.99), 8);
}

TEST(TextOperations, HashFields) {
    struct Case {
        const char* format;
        double value;
        const char* text;
    } cases[] = {
        {"#", 7, "7"},
        {"####", 123, " 123"},
        {"#", 12, "%12"},
        {"#######", 136, "    136"},
        {"#########", 9449631, "  9449631"},
        {"####", -5, "  -5"},
        {"#", 2.5, "3"},
        {"###", 2.4, "  2"},
        {"##", -10, "%-10"},
        {"####", -1e18, "%-1000000000000000000"},
        {"##", -0.4, " 0"},
    };
    for (const Case& c : cases) EXPECT_EQ(fieldText(c.format, c.value), c.text) << c.format << " " << c.value;
}

struct ConsoleTest : ::testing::Test {
    HeadlessDevices devices;
    Console con{devices.devices()};
    ConsoleTest() {
        con.setScreenWidth(40);
        con.setColor(15, 0, 0);
        con.clearScreen();
    }
    const Screen& screen() const { return con.screen(); }
};

TEST_F(ConsoleTest, AnItemThatDoesNotFitStartsOnTheNextRow) {
    con.locate(21, 28);
    con.printText("GUESSES=");
    con.printNumber(3);
    EXPECT_EQ(screen().text(21, 28, 11), "GUESSES= 3 ");
    EXPECT_EQ(screen().cursorColumn, 39);

    con.locate(21, 28);
    con.printText("GUESSES=");
    con.printNumber(1000);  // " 1000 " would need columns 36 to 41
    EXPECT_EQ(screen().text(21, 36, 5), " 3   ");
    EXPECT_EQ(screen().text(22, 1, 6), " 1000 ");

    con.locate(5, 1);
    con.printText(std::string(45, 'x'));  // in column 1 nothing moves; the text wraps
    EXPECT_EQ(screen().text(5), std::string(40, 'x'));
    EXPECT_EQ(screen().text(6, 1, 6), "xxxxx ");
}

TEST_F(ConsoleTest, TheLastColumnLeavesTheCursorBehindTheLine) {
    con.locate(25, 1);
    con.printText(std::string(40, '-'));
    EXPECT_EQ(screen().cursorRow, 25);
    EXPECT_EQ(screen().cursorColumn, 41);
    EXPECT_EQ(screen().text(24), std::string(40, ' '));  // nothing scrolled

    con.locate(3, 40);
    con.printField("#", 5);
    EXPECT_EQ(screen().cursorRow, 3);
    con.printText("ab");  // does not fit: starts on the next row
    EXPECT_EQ(screen().text(4, 1, 2), "ab");
}

// Text that runs past the last column goes on in the next row, and past the last row's end it
// scrolls the screen up a row, as often as it needs; the new last row is blank in the colours set.
TEST_F(ConsoleTest, TextPastTheLastRowScrollsTheScreenUp) {
    con.locate(24, 1);
    con.printText("UP");
    con.setColor(14, 3);
    con.locate(25, 1);
    con.printText(std::string(85, 'x'));  // the last row, then two rows more
    EXPECT_EQ(screen().text(22), "UP" + std::string(38, ' '));
    EXPECT_EQ(screen().text(23), std::string(40, 'x'));
    EXPECT_EQ(screen().text(24), std::string(40, 'x'));
    EXPECT_EQ(screen().text(25), std::string(5, 'x') + std::string(35, ' '));
    EXPECT_EQ(screen().at(25, 6), (Cell{' ', 14, 3}));
    EXPECT_EQ(screen().cursorColumn, 6);

    con.locate(25, 40);
    con.printField("###", 123);  // a field has no fit test: it breaks where the row ends
    EXPECT_EQ(screen().text(24, 40, 1), "1");
    EXPECT_EQ(screen().text(25, 1, 3), "23 ");
    EXPECT_EQ(screen().text(21), "UP" + std::string(38, ' '));
}

TEST_F(ConsoleTest, PrintTextLineEndsTheLineWithoutScrolling) {
    con.locate(3, 7);
    con.printTextLine("SOLUTION");
    EXPECT_EQ(screen().cursorRow, 4);
    EXPECT_EQ(screen().cursorColumn, 1);
    EXPECT_EQ(screen().text(3, 7, 8), "SOLUTION");
}

TEST_F(ConsoleTest, ScreenWidthClearsOnlyWhenItChanges) {
    con.locate(10, 10);
    con.printText("KEEP");
    con.setScreenWidth(40);
    EXPECT_EQ(screen().text(10, 10, 4), "KEEP");
    EXPECT_EQ(screen().cursorColumn, 14);

    con.setColor(15, 0, 0);
    con.setScreenWidth(80);
    EXPECT_EQ(screen().width, 80);
    EXPECT_EQ(screen().text(10), std::string(80, ' '));
    EXPECT_EQ(screen().cursorRow, 1);
    EXPECT_EQ(screen().cursorColumn, 1);
}

TEST_F(ConsoleTest, ColoursAreTheLastSetAndTheBorderStaysWhenLeftOut) {
    con.setColor(20, 0, 6);
    con.locate(1, 1);
    con.printText("A");
    con.setColor(14, 3);
    con.printText("B");
    EXPECT_EQ(screen().at(1, 1), (Cell{'A', 20, 0}));
    EXPECT_EQ(screen().at(1, 2), (Cell{'B', 14, 3}));
    EXPECT_EQ(screen().border, 6);
    EXPECT_TRUE(blinks(20));
    EXPECT_EQ(shownForeground(20), 4);
    EXPECT_EQ(shownBackground(14), 6);  // background 14 shows brown

    con.clearScreen();
    EXPECT_EQ(screen().at(12, 12), (Cell{' ', 14, 3}));  // blanks take the current colours
}

TEST_F(ConsoleTest, TheLabelLineTakesRowTwentyFive) {
    con.setKeyLabelLine(true);
    EXPECT_EQ(screen().at(25, 1).character, '1');
    con.locate(25, 1);
    EXPECT_EQ(screen().cursorRow, 24);  // row 25 cannot be written while the labels show
    con.setKeyLabelLine(false);
    EXPECT_EQ(screen().text(25), std::string(40, ' '));
}

TEST_F(ConsoleTest, CursorIsHiddenUntilALocateShowsIt) {
    EXPECT_FALSE(screen().cursorVisible);
    con.locate(1, 9, true);
    con.locate(4, 26);
    EXPECT_TRUE(screen().cursorVisible);
}

TEST(RandomNumbers, TheWorkedExampleOfHalfPastTwelve) {
    float t = secondsSinceMidnight(exampleTime);
    EXPECT_EQ(t, 45296.78125f);
    RandomState random;
    EXPECT_EQ(random.value(), 0x050000u);
    random.seed(t);
    EXPECT_EQ(random.value(), 0x5EFF00u);
    const float expected[] = {0.38528079f, 0.29109919f, 0.91586810f};
    const int digits[] = {4, 3, 9};
    for (int i = 0; i < 3; ++i) {
        std::uint32_t x = random.advance();
        EXPECT_NEAR(randomFraction(x), expected[i], 5e-8);
        EXPECT_EQ(wholePartOf(9, x) + 1, digits[i]);
    }
}

TEST(RandomNumbers, SeedingKeepsTheLowByteAndDrawsAreExact) {
    RandomState random;
    random.set(0x0000AB);
    random.seed(0.0f);
    EXPECT_EQ(random.value(), 0x0000ABu);
    EXPECT_EQ(wholePartOf(15, 0), 0);
    EXPECT_EQ(wholePartOf(15, 0xFFFFFF), 14);
    EXPECT_EQ(wholePartOf(9, 0xFFFFFF), 8);
    // Where single precision would round 9 x R up to a whole number, the exact draw does not.
    for (std::uint32_t x = 0; x < (1u << 24); x += 4099) {
        int exact = wholePartOf(9, x);
        EXPECT_LE(exact * 16777216.0, 9.0 * x);
        EXPECT_GT((exact + 1) * 16777216.0, 9.0 * x);
    }
}

TEST(RandomNumbers, TimeOfDayIsTheNearestSinglePrecisionValue) {
    EXPECT_EQ(secondsSinceMidnight({0, 0, 0, 0}), 0.0f);
    EXPECT_EQ(secondsSinceMidnight({23, 59, 59, 99}), 86399.99f);
    EXPECT_EQ(secondsSinceMidnight({0, 0, 1, 1}), 1.01f);
}

TEST(Tunes, TheAnswerTunesAtTempo240Legato) {
    TuneSettings settings;
    EXPECT_TRUE(readTune("MFT240ML", settings).empty());
    EXPECT_EQ(settings.tempo, 240);
    EXPECT_EQ(settings.articulation, TuneSettings::Articulation::legato);
    EXPECT_EQ(readTune("O3C2B4P1", settings), (std::vector<Sound>{{523, 0.5}, {988, 0.25}, {0, 1.0}}));
    EXPECT_EQ(readTune("O4C2P1", settings), (std::vector<Sound>{{1047, 0.5}, {0, 1.0}}));
    EXPECT_EQ(readTune("O2C2E2P2", settings), (std::vector<Sound>{{262, 0.5}, {330, 0.5}, {0, 0.5}}));
    EXPECT_EQ(settings.octave, 2);  // settings persist from tune to tune
}

TEST(Tunes, FrequenciesComeFromTheTopOctave) {
    EXPECT_EQ(noteFrequency(0, 6), 4186);
    EXPECT_EQ(noteFrequency(4, 6), 5274);
    EXPECT_EQ(noteFrequency(11, 6), 7902);
    EXPECT_EQ(noteFrequency(9, 2), 440);
    EXPECT_EQ(noteFrequency(0, 4), 1047);  // 1046.5 rounds up
}

TEST(Tunes, NormalArticulationAndTheDefaultTempo) {
    TuneSettings settings;
    auto sounds = readTune("C", settings);  // tempo 120, quarter note, seven eighths sounding
    ASSERT_EQ(sounds.size(), 2u);
    EXPECT_EQ(sounds[0].frequency, 1047);
    EXPECT_DOUBLE_EQ(sounds[0].seconds + sounds[1].seconds, 0.5);
    EXPECT_DOUBLE_EQ(sounds[0].seconds, 0.4375);
}

TEST_F(ConsoleTest, PlayTuneBlocksForTheWholeTuneWithItsRests) {
    con.playTune("MFT240ML");
    double before = devices.clock.now();
    con.playTune("O3C2B4P1");
    EXPECT_DOUBLE_EQ(devices.clock.now() - before, 1.75);
    EXPECT_EQ(devices.tones.sounds().size(), 3u);
    // The tone generator is started at once and stopped when the clock says the tune is over.
    EXPECT_EQ(devices.tones.starts(), std::vector<double>{before});
    EXPECT_EQ(devices.tones.stops(), std::vector<double>{before + 1.75});
}

TEST_F(ConsoleTest, KeysDuringATuneAreRecordedAndWaitForItsEnd) {
    con.playTune("MFT240ML");
    con.attachKeyHandler(5, [this] { con.printerLine("F5"); });
    con.enableKey(5);
    devices.keyboard.at(0.2, functionKey(5)).at(0.3, RawKey{false, 'N'});
    con.playTune("O4C2P1");
    EXPECT_EQ(devices.printer.bytes(), "");  // not yet: the tune blocks
    EXPECT_TRUE(con.events().pending(5));
    EXPECT_DOUBLE_EQ(devices.clock.now(), 1.5);
    EXPECT_EQ(con.pollKey(), "N");  // serviced at the first check after the tune, then the key
    EXPECT_EQ(devices.printer.bytes(), "F5\r\n");
}

TEST_F(ConsoleTest, PrinterLinesEndWithCarriageReturnAndLineFeed) {
    con.printerLine("AB");
    con.printerLine();
    con.printerText("x");
    con.printerField("#########", 136);
    con.printerLine();
    EXPECT_EQ(devices.printer.bytes(), "AB\r\n\r\nx      136\r\n");
}

TEST_F(ConsoleTest, APrinterLineLongerThanEightyGoesOnInTheNext) {
    con.printerText(std::string(50, 'a'));
    con.printerText(std::string(40, 'b'));
    con.printerLine("c");
    // Two whole printer lines in one text: the line ends once, after the second.
    con.printerText(std::string(160, 'd'));
    con.printerLine();
    EXPECT_EQ(devices.printer.bytes(), std::string(50, 'a') + std::string(30, 'b') + "\r\n" + std::string(10, 'b') +
                                           "c\r\n" + std::string(80, 'd') + "\r\n" + std::string(80, 'd') + "\r\n");
}

// A run that only prints has a keyboard that gives nothing: the console reads it once, not at
// each step, and a signal still ends the run at the next step.
TEST(KeylessConsole, TheKeyboardIsReadOnceAndASignalStillEndsTheRun) {
    struct NoKeys : Keyboard {
        int reads = 0;
        std::optional<RawKey> read() override {
            ++reads;
            return std::nullopt;
        }
        void waitUntil(double) override { ADD_FAILURE() << "a run without keys waited for one"; }
        int quietReads() override { return noInputEver; }
    } keys;
    HeadlessDevices devices(TimeOfDay{12, 34, 56, 78});
    Console con({devices.display, keys, devices.tones, devices.printer, devices.clock});
    Game game(con);
    printWithoutPlaying(game);
    EXPECT_EQ(keys.reads, 1) << "read at the first step, which learns that no input ever comes";
    EXPECT_EQ(devices.printer.bytes(), printoutAtExampleTime());

    struct ClearRequest {
        ~ClearRequest() { requestEnd(0); }
    } clear;
    requestEnd(SIGTERM);
    try {
        con.printerLine("after the signal");
        ADD_FAILURE() << "the signal was not acted on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.signal, SIGTERM);
    }
    EXPECT_EQ(devices.printer.bytes(), printoutAtExampleTime());
}

// A keyboard may say that its next reads would give nothing: the steps leave just those out, and
// the step after a wait reads, as keys come during waits.
TEST(QuietReads, OnlyTheReadsSaidToBeQuietAreLeftOutAndAWaitEndsThem) {
    struct QuietKeys : Keyboard {
        int reads = 0;
        int waits = 0;
        std::optional<RawKey> typed;
        std::optional<RawKey> read() override {
            ++reads;
            return std::exchange(typed, std::nullopt);
        }
        int quietReads() override { return 3; }
        void waitUntil(double) override {
            ++waits;
            typed = RawKey{false, 'a'};
        }
    } keys;
    HeadlessDevices devices;
    Console con({devices.display, keys, devices.tones, devices.printer, devices.clock});
    for (int step = 1; step <= 8; ++step) con.checkEvents();
    EXPECT_EQ(keys.reads, 2) << "steps 1 and 5 read, the three after each do not";
    EXPECT_EQ(con.waitKey(), "a");
    EXPECT_EQ(keys.waits, 1) << "the key typed during the wait was taken at the step after it";
}

// Quiet reads left out never hold up what is already there: a handler that waits runs at the next
// step, and a requested end ends the run at the next step, ahead of that handler and of any read.
TEST(QuietReads, AHandlerWaitingOrARequestedEndIsTakenAtTheNextStep) {
    struct ScriptedKeys : Keyboard {
        std::deque<RawKey> typed;
        int reads = 0;
        std::optional<RawKey> read() override {
            ++reads;
            if (typed.empty()) return std::nullopt;
            RawKey key = typed.front();
            typed.pop_front();
            return key;
        }
        int quiet = 0;
        int quietReads() override { return quiet; }
        void waitUntil(double) override { ADD_FAILURE() << "no step waits here"; }
    };
    struct ClearRequest {
        ~ClearRequest() { requestEnd(0); }
    } clear;
    for (bool endRequested : {false, true}) {
        SCOPED_TRACE(endRequested ? "an end requested" : "no end requested");
        ScriptedKeys keys;
        HeadlessDevices devices;
        Console con({devices.display, keys, devices.tones, devices.printer, devices.clock});
        int printouts = 0;
        con.attachKeyHandler(5, [&] {
            if (++printouts > 1) return;
            keys.typed.push_back(F(5));
            keys.quiet = 1000;
            con.checkEvents();  // reads the press while F5 is held: it waits for the handler's end
        });
        con.enableKey(5);
        keys.typed.push_back(F(5));
        int reads = keys.reads;
        con.checkEvents();
        ASSERT_EQ(keys.reads, reads + 4);  // each look reads until nothing comes
        ASSERT_EQ(printouts, 1);
        ASSERT_TRUE(con.events().hasReady()) << "the press made in the handler waits, 1000 quiet reads ahead";
        if (!endRequested) {
            con.checkEvents();
            EXPECT_EQ(printouts, 2) << "the waiting handler ran at the next step";
            continue;
        }
        requestEnd(SIGTERM);
        try {
            con.checkEvents();
            ADD_FAILURE() << "the requested end was not acted on";
        } catch (const ProgramEnd& end) {
            EXPECT_EQ(end.signal, SIGTERM);
        }
        EXPECT_EQ(printouts, 1) << "the end comes before the handler";
        EXPECT_EQ(keys.reads, reads + 4);
    }
}

// A loop of steps taken together looks for keys, and runs a key's handler, at the very steps that
// checkEvents at each of them would: the same reads, handlers and steps, in the same order.
TEST(QuietReads, AStepLoopLooksWhereCheckEventsAtEachStepWould) {
    struct TracedKeys : Keyboard {
        std::string* trace = nullptr;
        int reads = 0;  // in the loop of steps
        int quiet = 0;
        std::optional<RawKey> read() override {
            if (trace->empty()) return std::nullopt;  // the key's handler made ready before the loop
            *trace += 'r';
            return ++reads == 2 ? std::optional<RawKey>(F(5)) : std::nullopt;  // F5 at the loop's second look
        }
        int quietReads() override { return quiet; }
        void waitUntil(double) override { ADD_FAILURE() << "no step waits here"; }
    };
    auto traceOf = [](int quiet, bool together) {
        std::string trace;
        TracedKeys keys;
        keys.trace = &trace;
        keys.quiet = quiet;
        HeadlessDevices devices;
        Console con({devices.display, keys, devices.tones, devices.printer, devices.clock});
        con.attachKeyHandler(5, [&trace] { trace += 'H'; });
        con.enableKey(5);
        auto step = [&trace](int at) { trace += static_cast<char>('a' + at); };
        auto run = [&step](int from, int to) {
            for (int at = from; at < to; ++at) step(at);
        };
        trace = "^";
        if (together) {
            con.eachStep(0, 19, run);
        } else {
            for (int at = 0; at <= 19; ++at) {
                con.checkEvents();
                step(at);
            }
        }
        return trace;
    };
    for (int quiet : {0, 1, 3, 7, 19, 1000}) {
        SCOPED_TRACE("quiet reads " + std::to_string(quiet));
        EXPECT_EQ(traceOf(quiet, true), traceOf(quiet, false));
        if (quiet < 9) {
            EXPECT_NE(traceOf(quiet, true).find('H'), std::string::npos) << traceOf(quiet, true);
        }
    }
}

}  // namespace
}  // namespace numcross::testing
