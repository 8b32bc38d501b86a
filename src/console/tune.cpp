// SPDX-License-Identifier: MIT
#include "console/tune.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace numcross {

namespace {

// Equal temperament for A = 7040 Hz, rounded to whole hertz: the top octave.
constexpr int topOctave[12] = {4186, 4435, 4699, 4978, 5274, 5588, 5920, 6272, 6645, 7040, 7459, 7902};

// Semitones of the letters A-G from C.
constexpr int letterSemitone[7] = {9, 11, 0, 2, 4, 5, 7};

// Walks through the tune text symbol by symbol. Blanks and semicolons are skipped before each
// symbol and letters come out in upper case, so "t 120;c" reads like "T120C". The digits of one
// number must stand together.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}
    bool done() {
        skipBlanks();
        return at_ >= text_.size();
    }
    // Needs a symbol to be there, so done() has to be asked first.
    char next() {
        skipBlanks();
        return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[at_++])));
    }
    // Moves past the next symbol only if it is c, which must be given in upper case.
    bool take(char c) {
        skipBlanks();
        if (at_ < text_.size() && std::toupper(static_cast<unsigned char>(text_[at_])) == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // Gives otherwise when no digit stands here, so a command without its number falls back on the
    // current setting.
    int number(int otherwise) {
        skipBlanks();
        if (at_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at_]))) return otherwise;
        int value = 0;
        // The cap at every digit keeps a long run of digits from overflowing int.
        while (at_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[at_])))
            value = std::min(value * 10 + (text_[at_++] - '0'), 100000);
        return value;
    }
    int dots() {
        int count = 0;
        while (take('.')) ++count;
        return count;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == ';')) ++at_;
    }
    std::string_view text_;
    std::size_t at_ = 0;
};

double lengthSeconds(const TuneSettings& settings, int length, int dots) {
    double seconds = 240.0 / (settings.tempo * std::max(length, 1));
    double extra = seconds;
    for (int d = 0; d < dots; ++d) seconds += (extra /= 2);
    return seconds;
}

// Tone and silence (frequency 0) together fill the whole length: 0.5 s played normal is 0.4375 s
// of tone and 0.0625 s of silence.
void addNote(std::vector<Sound>& out, const TuneSettings& settings, int frequency, double seconds) {
    double sounding = seconds;
    if (settings.articulation == TuneSettings::Articulation::normal) sounding = seconds * 7 / 8;
    if (settings.articulation == TuneSettings::Articulation::staccato) sounding = seconds * 3 / 4;
    out.push_back({frequency, sounding});
    if (sounding < seconds) out.push_back({0, seconds - sounding});
}

}  // namespace

int noteFrequency(int semitone, int octave) {
    // Each octave below 6 halves the frequency: A in octave 4 is 7040 / 4 = 1760. The octave must
    // lie in 0-6 for the shift to be valid.
    int divisor = 1 << (6 - octave);
    return (topOctave[semitone] + divisor / 2) / divisor;  // nearest, halves up
}

// Settings change in place as the commands are read, so each affects only the notes after it and
// carries over to the next tune read with the same settings.
std::vector<Sound> readTune(std::string_view tune, TuneSettings& settings) {
    std::vector<Sound> out;
    Reader in(tune);
    while (!in.done()) {
        char command = in.next();
        if (command == 'M') {
            // A tune that ends right after M stops here, before next() would read past the text.
            if (in.done()) break;
            switch (in.next()) {
                case 'F': settings.foreground = true; break;
                case 'B': settings.foreground = false; break;
                case 'L': settings.articulation = TuneSettings::Articulation::legato; break;
                case 'N': settings.articulation = TuneSettings::Articulation::normal; break;
                case 'S': settings.articulation = TuneSettings::Articulation::staccato; break;
                default: break;
            }
        } else if (command == 'T') {
            settings.tempo = std::clamp(in.number(settings.tempo), 32, 255);
        } else if (command == 'O') {
            settings.octave = std::clamp(in.number(settings.octave), 0, 6);
        } else if (command == 'L') {
            settings.length = std::clamp(in.number(settings.length), 1, 64);
        } else if (command == 'P') {
            // The length is read in its own statement because it stands before the dots in the
            // text, and the order in which call arguments are evaluated is not fixed.
            int length = std::clamp(in.number(settings.length), 1, 64);
            out.push_back({0, lengthSeconds(settings, length, in.dots())});
        } else if (command == '>') {
            settings.octave = std::min(settings.octave + 1, 6);
        } else if (command == '<') {
            settings.octave = std::max(settings.octave - 1, 0);
        } else if (command >= 'A' && command <= 'G') {
            int semitone = letterSemitone[command - 'A'];
            int octave = settings.octave;
            if (in.take('#') || in.take('+'))
                ++semitone;
            else if (in.take('-'))
                --semitone;
            // B sharp is 11 + 1 = 12 and becomes C (0) of the octave above. Only the local octave
            // moves, so the setting stays as it was for the following notes.
            if (semitone > 11) {
                semitone -= 12;
                octave = std::min(octave + 1, 6);
            }
            if (semitone < 0) {
                semitone += 12;
                octave = std::max(octave - 1, 0);
            }
            int length = std::clamp(in.number(settings.length), 1, 64);
            addNote(out, settings, noteFrequency(semitone, octave), lengthSeconds(settings, length, in.dots()));
        }
        // Anything else is not part of the notation and is passed over.
    }
    return out;
}

}  // namespace numcross
