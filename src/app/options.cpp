// SPDX-License-Identifier: MIT
#include "app/options.h"

#include <getopt.h>

#include <cctype>
#include <ctime>

#include "base/quoted.h"
#include "puzzle/daily.h"

namespace numcross {

// Turns the words of the command line into an Options, or into one line saying what is wrong with
// them. getopt_long reads the words one by one, guided by a table of long options whose codes also
// drive the switch in parseOptions and lead the error messages back to an option's name. Once all
// words are read, the combinations are checked, so the order in which options were given does not
// matter there. The first problem found ends the parse. getopt keeps its state in globals (optind,
// optarg, optopt), so two parses must not run at the same time.
const char* const usageText =
    "usage: numcross [--window | --terminal] [--font PSF] [--seed-time HH:MM:SS.CC]\n"
    "                [--daily[=YYYY-MM-DD]] [--printer PATH] [--mute]\n"
    "                [--resume | --afresh] [--no-mouse]\n"
    "       numcross --print [--seed-time HH:MM:SS.CC]... [--daily[=YYYY-MM-DD]]\n"
    "                [--printer PATH]\n"
    "       numcross --screenshot FILE.png [--font PSF] [--seed-time HH:MM:SS.CC]\n"
    "       numcross --stats | --help | --version\n"
    "\n"
    "  --window         play in a window of its own\n"
    "  --terminal       play in the terminal (the default when there is one)\n"
    "  --font=PSF       the window's font: a PSF file of 8 x 16 glyphs (default the\n"
    "                   console-data package's default8x16)\n"
    "  --seed-time=T    play (or print) the puzzle of time of day T, not the clock's;\n"
    "                   a puzzle of T that is kept is played on\n"
    "  --daily[=DATE]   play (or print) the puzzle of the day: today's (UTC), or that\n"
    "                   of DATE, YYYY-MM-DD; every copy of the game has the same\n"
    "  --printer=PATH   where F5 prints, appended to: a file or a printer device\n"
    "                   (default numcross.prn); - is standard output, with --print;\n"
    "                   a name ending .txt gets the lines in UTF-8, .pdf a sheet\n"
    "  --print          print the puzzle without playing, then exit; with several\n"
    "                   --seed-time, the puzzle of each time in turn\n"
    "  --screenshot=FILE.png  write a picture of the window's first screen of play,\n"
    "                   without opening a display, then exit\n"
    "  --mute           play without sound (the tunes still take their time)\n"
    "  --resume         play on the puzzle kept from an earlier sitting: the one\n"
    "                   played last, or that of --seed-time. A puzzle is kept after\n"
    "                   each answer, in $XDG_STATE_HOME/numcross (by default\n"
    "                   ~/.local/state/numcross), until it is solved or shown.\n"
    "                   With none kept, the window plays a new puzzle\n"
    "  --afresh         start the kept puzzle of --seed-time (or --daily) over: its\n"
    "                   file is set aside with .old added to its name\n"
    "  --no-mouse       no clicks in the terminal: its own text selection stays\n"
    "  --stats          show how many puzzles were solved, the fewest guesses and\n"
    "                   the median time played, and exit\n"
    "  -h, --help       show this help and exit\n"
    "  --version        show the version and exit\n"
    "\n"
    "keys: arrows move, N picks the number under the cursor, A places it across,\n"
    "      D down, N again gives the pick up; F1 shows the solution, F5 prints,\n"
    "      F9 quits (Esc then 1, 5 or 9 act as F1, F5 and F9 where the terminal\n"
    "      keeps the function keys for itself)\n"
    "mouse and touch: a click on a number picks it (one already placed: the cursor\n"
    "      goes there); then a click on the board moves the placement cursor, one on\n"
    "      the picked number gives it up, one on another number picks that one; the\n"
    "      labels on the screen act as their keys; a double click is one click\n";

// Ends in its own newline, since run() prints it straight after the error line and adds nothing.
const char* const tryHelpText = "Try 'numcross --help' for more information.\n";

const char* const copyrightText =
    "Copyright (C) 2026 The numcross developers\n"
    "License MIT: <https://opensource.org/licenses/MIT>\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

namespace {

// The codes of options that have only a long form start at 256, above the ASCII letters, so an
// unknown short option such as -x (120) cannot be mistaken for one of them. helpCode is 'h'
// itself, which lets -h and --help share one case.
enum OptionCode : int {
    helpCode = 'h',
    seedTimeCode = 256,
    printerCode,
    printCode,
    versionCode,
    windowCode,
    terminalCode,
    fontCode,
    screenshotCode,
    muteCode,
    resumeCode,
    afreshCode,
    noMouseCode,
    statsCode,
    dailyCode
};

// With a null flag pointer, getopt_long returns the last field as its result. The all-zero entry
// ends the table for getopt_long and for the loops below, so it must stay last. Since the value of
// --daily is optional, it is taken only when joined by '=': in "--daily 2026-01-02" the date is
// left over as an unexpected argument.
const option longOptions[] = {
    {"seed-time", required_argument, nullptr, seedTimeCode},
    {"printer", required_argument, nullptr, printerCode},
    {"print", no_argument, nullptr, printCode},
    {"help", no_argument, nullptr, helpCode},
    {"version", no_argument, nullptr, versionCode},
    {"window", no_argument, nullptr, windowCode},
    {"terminal", no_argument, nullptr, terminalCode},
    {"font", required_argument, nullptr, fontCode},
    {"screenshot", required_argument, nullptr, screenshotCode},
    {"mute", no_argument, nullptr, muteCode},
    {"resume", no_argument, nullptr, resumeCode},
    {"afresh", no_argument, nullptr, afreshCode},
    {"no-mouse", no_argument, nullptr, noMouseCode},
    {"stats", no_argument, nullptr, statsCode},
    {"daily", optional_argument, nullptr, dailyCode},
    {nullptr, 0, nullptr, 0},
};

// Looks a code up backwards in the table. The empty string for a code not found there is part of
// the contract: parseOptions uses it to tell a known option used wrongly from an unknown one.
std::string longName(int code) {
    for (const option* o = longOptions; o->name != nullptr; ++o)
        if (o->val == code) return std::string("--") + o->name;
    return {};
}

// A word of the command line as a message shows it: in single quotes, or where it holds control
// characters (a stray escape sequence pasted in), escaped, so that the terminal is not driven.
std::string shownWord(const std::string& word) {
    // This call only decides the form: a word that comes back unchanged needed no escaping and
    // goes in plain single quotes.
    std::string quoted = quotedText(word, std::string::npos);
    return quoted == word ? "'" + word + "'" : quotedText(word);
}

// getopt_long, told to keep quiet, says only that a word was wrong; this says how.
std::string unknownOption(const std::string& word) {
    // The value after '=' is dropped, so "--colour=red" is reported as '--colour'.
    std::string name = word.substr(0, word.find('='));
    if (name.rfind("--", 0) != 0) return "unknown option " + shownWord(name);
    std::string matches;
    int count = 0;
    for (const option* o = longOptions; o->name != nullptr; ++o) {
        // rfind from position 0 asks whether the table's name starts with what was typed. For --s
        // that gives --seed-time, --screenshot and --stats, in table order.
        if (std::string(o->name).rfind(name.substr(2), 0) != 0) continue;
        matches += (count++ ? ", --" : " --") + std::string(o->name);
    }
    // A single match is not ambiguous, so only two or more are listed.
    if (count > 1) return "option " + shownWord(name) + " is ambiguous; it could be" + matches;
    return "unknown option " + shownWord(name);
}

}  // namespace

OptionsResult parseOptions(const std::vector<std::string>& arguments) {
    OptionsResult result;
    Options& options = result.options;
    // getopt_long takes the first word for the program's name and starts reading at the second.
    std::vector<std::string> words{"numcross"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, which must not grow or change from here on.
    // getopt_long may reorder the pointers, but the strings stay where they are.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(words.size());

    optind = 0;  // getopt keeps its place between calls: 0 starts it afresh
    opterr = 0;
    for (;;) {
        // The leading ':' makes getopt_long return ':' for a missing value, where it would
        // otherwise return '?' as for a wrong option; the two get different messages below.
        int code = getopt_long(argc, argv.data(), ":h", longOptions, nullptr);
        if (code == -1) break;
        switch (code) {
            case seedTimeCode:
                // Each --seed-time adds to the list, where a repeated --printer or --font replaces
                // the earlier value.
                if (auto time = parseTimeOfDay(optarg)) {
                    options.seedTimes.push_back(*time);
                } else {
                    result.error = "--seed-time wants a time of day HH:MM:SS or HH:MM:SS.CC, not " + shownWord(optarg);
                    return result;
                }
                break;
            case printerCode:
                // "--printer=" counts as a value for getopt_long, an empty one, so it has to be
                // caught here.
                if (*optarg == '\0') {
                    result.error = "--printer wants a file or device path (or - for standard output)";
                    return result;
                }
                options.printer = optarg;
                break;
            case printCode: options.print = true; break;
            case windowCode:
            case terminalCode: {
                FrontEnd asked = code == windowCode ? FrontEnd::window : FrontEnd::terminal;
                // Asking twice for the same front end is accepted; only a different second choice
                // is an error.
                if (options.frontEnd != FrontEnd::chosen && options.frontEnd != asked) {
                    result.error = "--window and --terminal exclude each other";
                    return result;
                }
                options.frontEnd = asked;
                break;
            }
            case fontCode:
            case screenshotCode:
                if (*optarg == '\0') {
                    result.error = longName(code) + " wants a file path";
                    return result;
                }
                (code == fontCode ? options.font : options.screenshot) = optarg;
                break;
            case helpCode: options.help = true; break;
            case versionCode: options.version = true; break;
            case muteCode: options.mute = true; break;
            case resumeCode: options.resume = true; break;
            case afreshCode: options.afresh = true; break;
            case noMouseCode: options.noMouse = true; break;
            case statsCode: options.stats = true; break;
            case dailyCode:
                if (optarg == nullptr) {
                    // Whole days since 1970-01-01 in UTC: second 86399 is still day 0, second
                    // 86400 is day 1. The local time zone plays no part.
                    options.daily = dateOfDay(static_cast<long>(std::time(nullptr) / 86400));
                } else if (auto date = parseDate(optarg)) {
                    options.daily = *date;
                } else {
                    result.error = "--daily wants a date YYYY-MM-DD, not " + shownWord(optarg);
                    return result;
                }
                break;
            case ':': result.error = "option '" + longName(optopt) + "' needs a value"; return result;
            default:  // '?'
                // optopt tells three mistakes apart. "--mute=1" leaves muteCode there, which has a
                // name in the table; "-x" leaves the letter; an unknown or ambiguous long option
                // leaves 0, and the word itself is then fetched from just before optind, which has
                // already moved past it.
                if (!longName(optopt).empty())
                    result.error = "option '" + longName(optopt) + "' takes no value";
                else if (optopt != 0)
                    result.error = "unknown option " + shownWord("-" + std::string(1, static_cast<char>(optopt)));
                else
                    result.error = unknownOption(argv[optind - 1]);
                return result;
        }
    }
    // getopt_long by default moves words that are not options to the end, so the first stray one
    // stands at optind.
    if (optind < argc) {
        result.error = "unexpected argument " + shownWord(argv[optind]);
        return result;
    }
    // From here on a daily puzzle is simply one seed time. This has to come before the --afresh
    // check, which would otherwise find no time and refuse "--daily --afresh".
    if (options.daily) {
        if (!options.seedTimes.empty()) {
            result.error = "--daily and --seed-time each choose the puzzle: give one of them";
            return result;
        }
        options.seedTimes.push_back(dailyPuzzleTime(daysSinceEpoch(*options.daily)));
    }
    if (!options.screenshot.empty() && (options.print || options.frontEnd != FrontEnd::chosen)) {
        // A screenshot is taken without any screen: there is nothing to print or play in.
        result.error = "--screenshot goes with neither --print, --window nor --terminal";
        return result;
    }
    if (options.resume && (options.print || !options.screenshot.empty())) {
        // Only a game plays on: a printout and a screenshot are of a puzzle's start.
        result.error = "--resume goes with neither --print nor --screenshot";
        return result;
    }
    // play() reads the time without checking for it when --afresh is given, and relies on this
    // test to guarantee one.
    if (options.afresh &&
        (options.resume || options.seedTimes.empty() || options.print || !options.screenshot.empty())) {
        // Only a game of a time that may be kept starts over; --resume plays on instead.
        result.error = "--afresh goes with --seed-time or --daily in a game, and not with --resume";
        return result;
    }
    // Runs that only print text or the puzzle are exempt from the two limits below. A screenshot
    // counts as playing here, so it too takes at most one seed time.
    bool playing = !options.print && !options.help && !options.version && !options.stats;
    // A game uses only the front of the list, so further times would be dropped without a word.
    if (playing && options.seedTimes.size() > 1) {
        result.error = "one game plays one puzzle: several --seed-time go only with --print";
        return result;
    }
    if (options.printer == "-" && playing) {
        // The game's own screen is on standard output: a printout there would tear it apart.
        result.error = "--printer - (standard output) goes only with --print";
    }
    // When error is set, options holds only what was read up to that point, so callers look at
    // error first.
    return result;
}

}  // namespace numcross
