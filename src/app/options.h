// SPDX-License-Identifier: MIT
// The command line: what it asks for, or what is wrong with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/front_end_choice.h"
#include "console/random.h"
#include "puzzle/daily.h"

namespace numcross {

struct Options {
    std::vector<TimeOfDay> seedTimes;  // in the order given; more than one only with --print
    std::optional<TimeOfDay> seedTime() const {
        if (seedTimes.empty()) return std::nullopt;
        return seedTimes.front();
    }
    std::string printer = "numcross.prn";
    bool print = false;
    // As asked: chosen, terminal or window.
    FrontEnd frontEnd = FrontEnd::chosen;
    std::string font;                // the window's screen font; empty: the console-data font
    std::string screenshot;          // a PNG of the first screen of play is written there instead of playing
    bool mute = false;               // the tunes keep their time in silence
    bool resume = false;             // play on a kept puzzle (that of seedTime, if given)
    bool afresh = false;             // start the kept puzzle of seedTime over, its file set aside
    bool noMouse = false;            // the terminal reports no clicks: its own text selection stays
    bool stats = false;              // say what the record of solved puzzles holds, then exit
    std::optional<CivilDate> daily;  // the puzzle of that day, whose time is then seedTimes' one
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    Options options;
    std::string error;  // one line saying what is wrong; empty when the command line is good
};

// The arguments after the program's name. Reads them with getopt_long, so the usual forms hold:
// --option=value and --option value, unambiguous abbreviations, -- to end the options.
OptionsResult parseOptions(const std::vector<std::string>& arguments);

extern const char* const usageText;
extern const char* const tryHelpText;  // the line after an error
extern const char* const copyrightText;  // --version's lines after the version and the sound

}  // namespace numcross
