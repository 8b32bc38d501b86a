// SPDX-License-Identifier: MIT
#include "devices/keeper.h"

#include <cstdio>
#include <sstream>

#include "base/quoted.h"

namespace numcross {

namespace {

// The first line of every kept puzzle; another version's file is not read.
constexpr std::string_view header = "numcross kept puzzle 1";

bool wayOf(const std::string& word, Answer::Way& way) {
    if (word == "A" || word == "D" || word == "N") {
        way = static_cast<Answer::Way>(word[0]);
        return true;
    }
    return false;
}

bool outcomeOf(const std::string& word, Answer::Outcome& outcome) {
    if (word == "MATCH")
        outcome = Answer::Outcome::match;
    else if (word == "NOGOOD")
        outcome = Answer::Outcome::noGood;
    else if (word == "USED")
        outcome = Answer::Outcome::alreadyUsed;
    else
        return false;
    return true;
}

const char* outcomeWord(Answer::Outcome outcome) {
    switch (outcome) {
        case Answer::Outcome::match: return "MATCH";
        case Answer::Outcome::noGood: return "NOGOOD";
        case Answer::Outcome::alreadyUsed: break;
    }
    return "USED";
}

}  // namespace

std::string puzzleTimeText(const TimeOfDay& time) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%02d", time.hours, time.minutes, time.seconds, time.hundredths);
    return text;
}

// header
// time 12:34:56.78
// 17 A 3 5 MATCH        (entry, across/down/pick, board row and column, what the game answered)
// end 1                 (how many answers: a file cut short lacks it, or it disagrees)
std::string keptText(const KeptPuzzle& kept) {
    std::ostringstream out;
    out << header << "\ntime " << puzzleTimeText(kept.time) << "\n";
    for (const Answer& answer : kept.answers)
        out << answer.entry << ' ' << static_cast<char>(answer.way) << ' ' << answer.row << ' ' << answer.column << ' '
            << outcomeWord(answer.outcome) << "\n";
    out << "end " << kept.answers.size() << "\n";
    return out.str();
}

KeptReading readKept(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    if (!std::getline(in, line) || line.rfind("numcross kept puzzle ", 0) != 0) return {{}, "not a kept puzzle"};
    if (line != header) return {{}, "kept by another version (" + quotedText(line) + ")"};
    if (text.back() != '\n') return {{}, "cut short"};  // in the middle of a line
    KeptPuzzle kept;
    std::optional<TimeOfDay> time;
    if (!std::getline(in, line) || line.rfind("time ", 0) != 0 || !(time = parseTimeOfDay(line.substr(5))))
        return {{}, "no time of day"};
    kept.time = *time;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "end") {
            std::size_t count = 0;
            std::string rest;
            if (!(words >> count) || (words >> rest) || count != kept.answers.size() || in.eof())
                return {{}, "cut short"};
            if (std::getline(in, line)) return {{}, "text after its end"};
            return {kept, {}};
        }
        Answer answer;
        std::string way, outcome, rest;
        std::istringstream again(line);
        if (!(again >> answer.entry >> way >> answer.row >> answer.column >> outcome) || (again >> rest) ||
            !wayOf(way, answer.way) || !outcomeOf(outcome, answer.outcome))
            return {{}, "answer " + std::to_string(kept.answers.size() + 1) + " unreadable"};
        kept.answers.push_back(answer);
    }
    return {{}, "cut short"};
}

}  // namespace numcross
