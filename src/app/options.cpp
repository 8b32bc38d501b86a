#include "app/options.h"

#include <cctype>

namespace numcross {

const char* const usageText =
    "usage: numcross [--seed-time HH:MM:SS.CC] [--printer PATH]\n"
    "       numcross --print [--seed-time HH:MM:SS.CC] [--printer PATH]\n"
    "       numcross --help | --version\n"
    "\n"
    "  --seed-time T  play (or print) the puzzle of time of day T instead of the clock's\n"
    "  --printer PATH where F5 prints: a file or printer device, appended to (default numcross.prn);\n"
    "                 - is standard output (with --print)\n"
    "  --print        print the puzzle without playing, then exit\n"
    "\n"
    "keys: arrows move, N picks the number under the cursor, A places it across, D down,\n"
    "      N again gives the pick up; F1 shows the solution, F5 prints, F9 quits\n"
    "      (Esc then 1, 5 or 9 act as F1, F5 and F9 where the terminal keeps the function keys)\n";

namespace {

// A field of exactly `digits` digits, or of one or two where `digits` is 0.
std::optional<int> field(const std::string& text, std::size_t& at, std::size_t digits, int largest) {
    std::size_t start = at;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 2) ++at;
    std::size_t length = at - start;
    if (length == 0 || (digits != 0 && length != digits)) return std::nullopt;
    int value = std::stoi(text.substr(start, length));
    if (value > largest) return std::nullopt;
    return value;
}

bool take(const std::string& text, std::size_t& at, char c) {
    if (at < text.size() && text[at] == c) {
        ++at;
        return true;
    }
    return false;
}

}  // namespace

std::optional<TimeOfDay> parseTimeOfDay(const std::string& text) {
    std::size_t at = 0;
    TimeOfDay time;
    auto hours = field(text, at, 0, 23);
    if (!hours || !take(text, at, ':')) return std::nullopt;
    auto minutes = field(text, at, 2, 59);
    if (!minutes || !take(text, at, ':')) return std::nullopt;
    auto seconds = field(text, at, 2, 59);
    if (!seconds) return std::nullopt;
    time = {*hours, *minutes, *seconds, 0};
    if (take(text, at, '.')) {
        auto hundredths = field(text, at, 2, 99);
        if (!hundredths) return std::nullopt;
        time.hundredths = *hundredths;
    }
    if (at != text.size()) return std::nullopt;
    return time;
}

OptionsResult parseOptions(const std::vector<std::string>& arguments) {
    OptionsResult result;
    Options& options = result.options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string argument = arguments[i];
        std::string value;
        bool inlineValue = false;
        if (auto equals = argument.find('='); argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = argument.substr(equals + 1);
            argument = argument.substr(0, equals);
            inlineValue = true;
        }
        auto needValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= arguments.size()) {
                result.error = argument + " needs a value";
                return false;
            }
            value = arguments[++i];
            return true;
        };
        if (argument == "--seed-time") {
            if (!needValue()) return result;
            options.seedTime = parseTimeOfDay(value);
            if (!options.seedTime) {
                result.error = "--seed-time wants a time of day HH:MM:SS or HH:MM:SS.CC, not '" + value + "'";
                return result;
            }
        } else if (argument == "--printer") {
            if (!needValue()) return result;
            if (value.empty()) {
                result.error = "--printer wants a file or device path (or - for standard output)";
                return result;
            }
            options.printer = value;
        } else if (argument == "--print" && !inlineValue) {
            options.print = true;
        } else if ((argument == "--help" || argument == "-h") && !inlineValue) {
            options.help = true;
        } else if (argument == "--version" && !inlineValue) {
            options.version = true;
        } else {
            result.error = "unknown option '" + arguments[i] + "'";
            return result;
        }
    }
    if (options.printer == "-" && !options.print && !options.help && !options.version) {
        // The game's own screen is on standard output: a printout there would tear it apart.
        result.error = "--printer - (standard output) goes only with --print";
    }
    return result;
}

}  // namespace numcross
