// The command line.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/random.h"

namespace numcross {

struct Options {
    std::optional<TimeOfDay> seedTime;
    std::string printer = "numcross.prn";
    bool print = false;
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    Options options;
    std::string error;  // empty when the command line is good
};

OptionsResult parseOptions(const std::vector<std::string>& arguments);
std::optional<TimeOfDay> parseTimeOfDay(const std::string& text);  // HH:MM:SS or HH:MM:SS.CC

extern const char* const usageText;

}  // namespace numcross
