// SPDX-License-Identifier: MIT
#include "devices/keeper.h"

#include <cstdio>
#include <sstream>

#include "base/quoted.h"

namespace numcross {

namespace {

// The first line of every kept puzzle, with its format's number: 1 and 2 are read, a later one is
// another version's. 2 adds the seconds played after the time.
constexpr std::string_view header = "numcross kept puzzle ";

bool wayOf(const std::string& word, Answer::Way& way) {
    if (word == "A" || word == "D" || word == "N") {
        // The enumerators of Way have these letters as their values, so the cast is enough once
        // the word is known to be one of them.
        way = static_cast<Answer::Way>(word[0]);
        return true;
    }
    return false;
}

// The text uses whole words, not the enumerators' characters, so these must stay in step with
// outcomeWord or a puzzle written by keptText cannot be read back. On false, outcome is left as it
// was.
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

KeptReading faulty(std::string why) { return {std::nullopt, std::move(why), std::nullopt}; }

}  // namespace

std::string puzzleTimeText(const TimeOfDay& time, char separator) {
    // Two-digit fields make 11 characters and the closing null; snprintf cuts anything longer to
    // fit the array.
    char text[16];
    std::snprintf(text, sizeof text, "%02d%c%02d%c%02d.%02d", time.hours, separator, time.minutes, separator,
                  time.seconds, time.hundredths);
    return text;
}

// numcross kept puzzle 2
// time 12:34:56.78
// played 1860           (seconds played in all its sittings; format 2 only)
// 17 A 3 5 MATCH        (entry, across/down/pick, board row and column, what the game answered)
// end 1                 (how many answers: a file cut short lacks it, or it disagrees)
std::string keptText(const KeptPuzzle& kept, std::optional<long> secondsPlayed) {
    std::ostringstream out;
    // The format number follows from whether seconds are given, and must agree with the "played"
    // line below, since readKept expects that line in format 2 alone.
    out << header << (secondsPlayed ? 2 : 1) << "\ntime " << puzzleTimeText(kept.time) << "\n";
    if (secondsPlayed) out << "played " << *secondsPlayed << "\n";
    for (const Answer& answer : kept.answers)
        out << answer.entry << ' ' << static_cast<char>(answer.way) << ' ' << answer.row << ' ' << answer.column << ' '
            << outcomeWord(answer.outcome) << "\n";
    out << "end " << kept.answers.size() << "\n";
    return out.str();
}

KeptReading readKept(std::string_view text) {
    std::istringstream in{std::string(text)};
    std::string line;
    // Empty text fails here, which is what allows text.back() further down. rfind from position 0
    // tests for the prefix; the rest of the line must then be exactly the format number.
    if (!std::getline(in, line) || line.rfind(header, 0) != 0) return faulty("not a kept puzzle");
    std::string format = line.substr(header.size());
    if (format != "1" && format != "2") return faulty("kept by another version (" + quotedText(line) + ")");
    // Without this, "end 12" cut to "end 1" could pass for a whole line.
    if (text.back() != '\n') return faulty("cut short");  // in the middle of a line
    KeptPuzzle kept;
    std::optional<TimeOfDay> time;
    if (!std::getline(in, line) || line.rfind("time ", 0) != 0 || !(time = parseTimeOfDay(line.substr(5))))
        return faulty("no time of day");
    kept.time = *time;
    std::optional<long> secondsPlayed;
    if (format == "2") {
        std::istringstream words;
        long seconds = -1;
        std::string word, rest;
        // If there is no line, words stays empty and the extraction below fails, giving the same
        // fault as a malformed line. Reading into rest rejects anything after the number, as in
        // "played 1860 x".
        if (std::getline(in, line)) words.str(line);
        if (!(words >> word >> seconds) || word != "played" || seconds < 0 || (words >> rest))
            return faulty("no time played");
        secondsPlayed = seconds;
    }
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string first;
        words >> first;
        if (first == "end") {
            std::size_t count = 0;
            std::string rest;
            // The count must equal the answers read so far, so a text that lost lines from its
            // middle is refused as well: "end 3" after two answers is a fault.
            if (!(words >> count) || (words >> rest) || count != kept.answers.size() || in.eof())
                return faulty("cut short");
            // Even an empty line after the end counts as text.
            if (std::getline(in, line)) return faulty("text after its end");
            return {kept, {}, secondsPlayed};
        }
        Answer answer;
        std::string way, outcome, rest;
        // The line is parsed from its start again, because words has already used up the entry
        // number. Only the form is tested here: a row or column outside the board passes, and is
        // left to the check that readKeptAs is given.
        std::istringstream again(line);
        if (!(again >> answer.entry >> way >> answer.row >> answer.column >> outcome) || (again >> rest) ||
            !wayOf(way, answer.way) || !outcomeOf(outcome, answer.outcome))
            return faulty("answer " + std::to_string(kept.answers.size() + 1) + " unreadable");
        kept.answers.push_back(answer);
    }
    // The lines ran out before an "end" line, as when a file is cut exactly between two answers.
    return faulty("cut short");
}

KeptReading readKeptAs(std::string_view text, const TimeOfDay& time, const KeptCheck& check) {
    KeptReading reading = readKept(text);
    if (reading.kept && reading.kept->time != time)
        reading.fault = "it is the puzzle of " + puzzleTimeText(reading.kept->time);
    // An empty fault means that kept is set, since faulty is given a reason at every call; so the
    // dereference relies on no reason ever being empty. The check is skipped for the puzzle of
    // another time.
    if (reading.fault.empty()) reading.fault = check(*reading.kept);
    // secondsPlayed may remain set after this, so callers should go by kept.
    if (!reading.fault.empty()) reading.kept.reset();
    return reading;
}

}  // namespace numcross
