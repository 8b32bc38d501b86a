// SPDX-License-Identifier: MIT
// The command line read into options, and the time of day that picks the puzzle.
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace numcross::testing {
namespace {

// Writes an Options as one line of words, so that a table row can state a whole parse result as a
// single string. The command line tests hand argument lists to parseOptions and compare either
// that line or the start of the error. Time of day texts go straight to parseTimeOfDay and are
// compared field by field, and the usage text is measured line by line. The expected strings
// depend on the order and spelling used here, so a change to this function means changing the rows
// too.
std::string describe(const Options& o) {
    std::ostringstream out;
    // The numbers come out without leading zeros, so 7:05:03 reads "7:5:3.0" and 0:00:00.01 reads
    // "0:0:0.1". That last digit is one hundredth, not one tenth; ten hundredths would read ".10".
    // Several seeds keep the order they have in seedTimes.
    for (const TimeOfDay& t : o.seedTimes)
        out << "seed " << t.hours << ":" << t.minutes << ":" << t.seconds << "." << t.hundredths << " ";
    // The printer is written even when nobody named one, so each good row also checks the default
    // path. The flags follow in this fixed order, not in the order typed: "--printer - --print"
    // and "--print --printer=-" both read "printer - print".
    out << "printer " << o.printer << (o.print ? " print" : "") << (o.help ? " help" : "")
        << (o.version ? " version" : "") << (o.mute ? " mute" : "") << (o.resume ? " resume" : "")
        << (o.afresh ? " afresh" : "") << (o.stats ? " stats" : "");
    // Nothing is added for FrontEnd::chosen, so a row without either word checks that no front end
    // was asked for. A value other than chosen and window reads as terminal here.
    if (o.frontEnd != FrontEnd::chosen) out << (o.frontEnd == FrontEnd::window ? " window" : " terminal");
    // An empty path is left out, so a row that doesn't mention a font also checks that none was
    // set; the same holds for the screenshot below.
    if (!o.font.empty()) out << " font " << o.font;
    if (!o.screenshot.empty()) out << " screenshot " << o.screenshot;
    return out.str();
}

// Each row is one command line with one outcome, and an empty error marks the good ones.
TEST(ParseOptions, CommandLines) {
    struct Case {
        std::vector<std::string> arguments;
        // Stays empty in a row with an error, where the options are not compared at all.
        std::string options;  // as described above, when the command line is good
        // A row may stop early, as "--screenshot goes with neither" does, when another row already
        // checks the longer text.
        std::string error;    // otherwise the start of the one line that says what is wrong
    } cases[] = {
        {{}, "printer numcross.prn", ""},
        {{"--seed-time", "12:34:56.78"}, "seed 12:34:56.78 printer numcross.prn", ""},
        {{"--seed-time=7:05:03"}, "seed 7:5:3.0 printer numcross.prn", ""},
        {{"--seed", "12:00:00"}, "seed 12:0:0.0 printer numcross.prn", ""},  // an abbreviation
        {{"--printer", "/dev/usb/lp0"}, "printer /dev/usb/lp0", ""},
        {{"--printer=out.prn", "--printer", "again.prn"}, "printer again.prn", ""},  // the last one counts
        {{"--printer", "--print"}, "printer --print", ""},                           // a value may look like an option
        {{"--print", "--printer=-"}, "printer - print", ""},
        {{"--printer", "-", "--print"}, "printer - print", ""},
        {{"--printe=-", "--pri", "--print"}, "", "option '--pri' is ambiguous; it could be --printer, --print"},
        {{"-h"}, "printer numcross.prn help", ""},
        {{"--help", "--version"}, "printer numcross.prn help version", ""},
        {{"--mute", "--seed-time=7:05:03"}, "seed 7:5:3.0 printer numcross.prn mute", ""},
        {{"--mu"}, "printer numcross.prn mute", ""},
        {{"--mute=no"}, "", "option '--mute' takes no value"},
        {{"--he"}, "printer numcross.prn help", ""},
        {{"--printer", "-"}, "", "--printer - (standard output) goes only with --print"},
        {{"--printer", "-", "--help"}, "printer - help", ""},
        {{"--bogus"}, "", "unknown option '--bogus'"},
        {{"--bogus=1"}, "", "unknown option '--bogus'"},
        {{"-x"}, "", "unknown option '-x'"},
        {{"--print=yes"}, "", "option '--print' takes no value"},
        {{"--help=me"}, "", "option '--help' takes no value"},
        {{"--seed-time"}, "", "option '--seed-time' needs a value"},
        {{"--print", "--printer"}, "", "option '--printer' needs a value"},
        {{"--printer="}, "", "--printer wants a file or device path"},
        {{"--seed-time", "25:00:00"}, "", "--seed-time wants a time of day HH:MM:SS or HH:MM:SS.CC, not '25:00:00'"},
        {{"--daily=2027-01-03"}, "seed 0:4:26.95 printer numcross.prn", ""},  // the day's puzzle
        {{"--print", "--daily=2027-01-04"}, "seed 0:2:46.41 printer numcross.prn print", ""},
        {{"--daily=2027-02-29"}, "", "--daily wants a date YYYY-MM-DD, not '2027-02-29'"},
        {{"--daily", "--seed-time=1:00:00"}, "", "--daily and --seed-time each choose the puzzle"},
        {{"--print", "--seed-time=1:00:00", "--seed-time=0:00:00.01"},
         "seed 1:0:0.0 seed 0:0:0.1 printer numcross.prn print",
         ""},  // each puzzle in turn
        {{"--seed-time=1:00:00", "--seed-time=0:00:00.01"}, "", "one game plays one puzzle"},
        {{"puzzle"}, "", "unexpected argument 'puzzle'"},
        {{"--print", "--", "--printer"}, "", "unexpected argument '--printer'"},  // -- ends the options
        {{"--", "-h"}, "", "unexpected argument '-h'"},
        {{"--window"}, "printer numcross.prn window", ""},
        {{"--terminal", "--terminal"}, "printer numcross.prn terminal", ""},
        {{"--window", "--terminal"}, "", "--window and --terminal exclude each other"},
        {{"--font", "my.psf", "--window"}, "printer numcross.prn window font my.psf", ""},
        {{"--font="}, "", "--font wants a file path"},
        {{"--screenshot=shot.png", "--seed-time", "12:34:56.78"},
         "seed 12:34:56.78 printer numcross.prn screenshot shot.png",
         ""},
        {{"--screenshot", "shot.png", "--window"},
         "",
         "--screenshot goes with neither --print, --window nor --terminal"},
        {{"--screenshot", "shot.png", "--print"}, "", "--screenshot goes with neither"},
        {{"--screenshot"}, "", "option '--screenshot' needs a value"},
        {{"--w"}, "printer numcross.prn window", ""},
        {{"--afresh", "--seed-time=7:05:03"}, "seed 7:5:3.0 printer numcross.prn afresh", ""},
        {{"--afresh", "--daily=2027-01-03"}, "seed 0:4:26.95 printer numcross.prn afresh", ""},
        {{"--afresh"}, "", "--afresh goes with --seed-time or --daily in a game, and not with --resume"},
        {{"--afresh", "--resume", "--seed-time=7:05:03"}, "", "--afresh goes with --seed-time or --daily in a game"},
        {{"--afresh", "--print", "--seed-time=7:05:03"}, "", "--afresh goes with --seed-time or --daily in a game"},
        {{"--resume", "--seed-time=7:05:03"}, "seed 7:5:3.0 printer numcross.prn resume", ""},
        {{"--stats"}, "printer numcross.prn stats", ""},
        {{"--stats", "--printer", "-"}, "printer - stats", ""},  // no game: no screen to tear
        // a control character in a word would drive the terminal the message goes to: escaped
        {{"--daily=\x1b[2J\a"}, "", "--daily wants a date YYYY-MM-DD, not \"\\e[2J\\a\""},
        {{"--seed-time", "1:2\x9b\x33"},
         "",
         "--seed-time wants a time of day HH:MM:SS or HH:MM:SS.CC, not \"1:2\\x9b3\""},
        {{"--bog\x1b]0;x\a"}, "", "unknown option \"--bog\\e]0;x\\a\""},
        {{"-\x1b"}, "", "unknown option \"-\\e\""},
        {{"\rpuzzle"}, "", "unexpected argument \"\\rpuzzle\""},
    };
    for (const Case& c : cases) {
        std::string line;
        // The arguments are joined only to name the row in a failure; the parser gets them as
        // separate words.
        for (const std::string& a : c.arguments) line += a + " ";
        SCOPED_TRACE(line);
        OptionsResult result = parseOptions(c.arguments);
        // The good rows need this branch of their own: an empty string is a prefix of any message,
        // so the check below would pass whatever error came back.
        if (c.error.empty()) {
            EXPECT_EQ(result.error, "");
            EXPECT_EQ(describe(result.options), c.options);
        } else {
            // Searching backwards from position 0 can only match at the very start: the result is
            // 0 for a prefix and npos for anything else.
            EXPECT_EQ(result.error.rfind(c.error, 0), 0u) << result.error;
            // The prefix leaves the tail of the message unchecked, so the whole of it is searched
            // for a line break.
            EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
        }
    }
}

TEST(ParseOptions, StartsAfreshEachTime) {
    // getopt keeps its place between calls; a second parse must not start where the first stopped.
    ASSERT_EQ(parseOptions({"--print", "--bogus"}).error, "unknown option '--bogus'");
    // The parse before this one ended in an error at its second word. Had its place been kept,
    // --print in the first word would be skipped and missing from the line.
    EXPECT_EQ(describe(parseOptions({"--print", "--help"}).options), "printer numcross.prn print help");
    EXPECT_EQ(parseOptions({"-x"}).error, "unknown option '-x'");
}

TEST(ParseTimeOfDay, GoodOutOfRangeAndMalformed) {
    struct Case {
        const char* text;
        // Empty where the text must be refused.
        std::optional<TimeOfDay> time;
    } cases[] = {
        {"12:34:56.78", TimeOfDay{12, 34, 56, 78}},
        {"00:00:00.00", TimeOfDay{0, 0, 0, 0}},
        {"23:59:59.99", TimeOfDay{23, 59, 59, 99}},
        {"7:05:03", TimeOfDay{7, 5, 3, 0}},
        {"07:05:03.01", TimeOfDay{7, 5, 3, 1}},
        {"24:00:00", std::nullopt},
        {"12:60:00", std::nullopt},
        {"12:00:60", std::nullopt},
        {"", std::nullopt},
        {"garbage", std::nullopt},
        {"12:34", std::nullopt},
        {"12:3:56", std::nullopt},
        {"123:34:56", std::nullopt},
        {"12:34:56.7", std::nullopt},
        {"12:34:56.7x", std::nullopt},
        {"12:34:56.789", std::nullopt},
        {"12:34:56.", std::nullopt},
        {"12:34:56 ", std::nullopt},
        {" 12:34:56", std::nullopt},
        {"-1:00:00", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto time = parseTimeOfDay(c.text);
        // A mismatch ends the test here, since the lines below read c.time and may do so only when
        // both sides hold a time.
        ASSERT_EQ(time.has_value(), c.time.has_value());
        // Both are empty at this point: the text was refused as expected, and there are no fields
        // to compare.
        if (!time) continue;
        EXPECT_EQ(time->hours, c.time->hours);
        EXPECT_EQ(time->minutes, c.time->minutes);
        EXPECT_EQ(time->seconds, c.time->seconds);
        EXPECT_EQ(time->hundredths, c.time->hundredths);
    }
}

TEST(Usage, FitsEightyColumns) {
    std::istringstream lines(usageText);
    // The line break is not counted, so exactly 80 characters still pass. The size is in bytes, so
    // a character of several bytes would count more than once.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
}

}  // namespace
}  // namespace numcross::testing
