// SPDX-License-Identifier: MIT
// The terminal's bytes as keys: sequences read whole however they are spread in time, unknown ones
// and stray bytes dropped as input that is no key, and Escape then a digit still a function key.
#include "terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "raw_key_printer.h"
#include "terminal/terminal.h"

namespace numcross::testing {
namespace {

RawKey ch(char c) { return {false, static_cast<unsigned char>(c)}; }
const RawKey up{true, scanUp}, down{true, scanDown}, left{true, scanLeft}, right{true, scanRight};
const RawKey unknown = unknownInput;

// Bytes read at a time; after the last, the decoder is asked what is settled at `until`.
struct Typed {
    std::string bytes;
    double time = 0;
};

std::vector<RawKey> decode(KeyDecoder& decoder, const std::vector<Typed>& typed, double until) {
    std::vector<RawKey> keys;
    for (const Typed& t : typed) {
        decoder.expire(t.time);  // as the terminal does between reads
        decoder.feed(t.bytes, t.time);
    }
    decoder.expire(until);
    while (auto key = decoder.take()) keys.push_back(key->key);
    return keys;
}

TEST(KeyDecoder, BytesAsKeys) {
    struct Case {
        const char* name;
        std::vector<Typed> typed;
        std::vector<RawKey> keys;
        double until = 0;  // when the decoder is last asked
    } cases[] = {
        // Arrows in every form, however slowly their bytes come once the "[" or "O" is there.
        {"arrows", {{"\x1b[A\x1b[B\x1b[C\x1b[D", 0}}, {up, down, right, left}},
        {"keypad-mode arrows", {{"\x1bOA\x1bOB\x1bOC\x1bOD", 0}}, {up, down, right, left}},
        {"a slow link: [D long after the Escape", {{"\x1b", 0}, {"[D", 0.1}}, {left}},
        {"a slow link: OA long after the Escape", {{"\x1b", 0}, {"OA", 0.1}}, {up}},
        {"a sequence waits for its final byte", {{"\x1b[", 0}, {"1;5", 3}, {"D", 9}}, {left}, 20},
        {"Ctrl+Left is Left", {{"\x1b[1;5D", 0}}, {left}},
        {"Shift+Up is Up", {{"\x1b[1;2A", 0}}, {up}},
        {"rxvt's Shift and Ctrl arrows", {{"\x1b[a\x1bOd", 0}}, {up, left}},
        // Function keys.
        {"the Linux console's F1 to F5",
         {{"\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E", 0}},
         {functionKey(1), functionKey(2), functionKey(3), functionKey(4), functionKey(5)}},
        {"F1 to F4 as SS3",
         {{"\x1bOP\x1bOQ\x1bOR\x1bOS", 0}},
         {functionKey(1), functionKey(2), functionKey(3), functionKey(4)}},
        {"modified F1 to F4", {{"\x1b[1;2P\x1bO5S", 0}}, {functionKey(1), functionKey(4)}},
        {"F1 to F5 as numbers",
         {{"\x1b[11~\x1b[12~\x1b[13~\x1b[14~\x1b[15~", 0}},
         {functionKey(1), functionKey(2), functionKey(3), functionKey(4), functionKey(5)}},
        {"F6 to F10 as numbers",
         {{"\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~", 0}},
         {functionKey(6), functionKey(7), functionKey(8), functionKey(9), functionKey(10)}},
        {"Ctrl+F5 and rxvt's Ctrl+F9", {{"\x1b[15;5~\x1b[20^", 0}}, {functionKey(5), functionKey(9)}},
        {"F11 and F12", {{"\x1b[23~\x1b[24~", 0}}, {{true, scanF11}, {true, scanF12}}},
        // The other extended keys, by their PC scan codes.
        {"Home, End, PgUp, PgDn, Ins, Del",
         {{"\x1b[H\x1b[F\x1b[5~\x1b[6~\x1b[2~\x1b[3~", 0}},
         {{true, scanHome},
          {true, scanEnd},
          {true, scanPageUp},
          {true, scanPageDown},
          {true, scanInsert},
          {true, scanDelete}}},
        {"Home and End in other forms",
         {{"\x1b[1~\x1b[4~\x1b[7~\x1b[8~\x1bOH\x1bOF", 0}},
         {{true, scanHome}, {true, scanEnd}, {true, scanHome}, {true, scanEnd}, {true, scanHome}, {true, scanEnd}}},
        {"the keypad in application mode", {{"\x1bOq\x1bOy\x1bOM", 0}}, {ch('1'), ch('9'), ch('\r')}},
        // Sequences no key sends are dropped whole: nothing of their inside comes out.
        {"unknown final byte", {{"\x1b[1;5Zn", 0}}, {unknown, ch('n')}},
        {"unknown number", {{"\x1b[99~\x1b[~", 0}}, {unknown, unknown}},
        {"a terminal's answer", {{"\x1b[?1;2c", 0}}, {unknown}},
        {"a cursor report is no F3", {{"\x1b[12;40R", 0}}, {unknown}},
        {"intermediate bytes", {{"\x1b[1 D", 0}}, {unknown}},
        {"the Linux form with another letter", {{"\x1b[[Z", 0}}, {unknown}},
        {"overlong", {{"\x1b[" + std::string(40, '1') + "D", 0}, {"n", 1}}, {unknown, ch('n')}},
        {"a control byte breaks a sequence", {{"\x1b[1\r", 0}}, {unknown, ch('\r')}},
        {"an Escape breaks a sequence", {{"\x1b[1\x1b[A", 0}}, {unknown, up}},
        // Escape on its own.
        {"a lone Escape after the delay", {{"\x1b", 0}}, {escapeKey}, 1.0},
        {"a lone Escape waits for the delay", {{"\x1b", 0}}, {}, 0.9},
        {"Escape then a key", {{"\x1bx", 0}}, {escapeKey, ch('x')}},
        {"Escape then a digit", {{"\x1b", 0}, {"9", 0.2}}, {escapeKey, ch('9')}},
        {"Escape, Escape, Up", {{"\x1b\x1b[A", 0}}, {escapeKey, up}},
        {"Escape, a stray byte, 9", {{"\x1b\xe9", 0}, {"9", 0.1}}, {escapeKey, unknown, ch('9')}},
        // Ordinary keys as the PC gives them.
        {"printable", {{"aN ~", 0}}, {ch('a'), ch('N'), ch(' '), ch('~')}},
        {"Enter, Tab, Backspace", {{"\r\t\x7f\b\n", 0}}, {ch('\r'), ch('\t'), ch('\b'), ch('\b'), ch('\n')}},
        {"Ctrl-S and Ctrl-Q", {{"\x13\x11", 0}}, {ch('\x13'), ch('\x11')}},
        {"NUL", {{std::string(1, '\0'), 0}}, {unknown}},
        // Bytes past ASCII: a whole UTF-8 character is one key the game ignores; a byte that is no
        // character is dropped alone and takes nothing with it.
        {"a stray byte", {{"\xe9n", 0}}, {unknown, ch('n')}},
        {"bytes that begin nothing", {{"\x80\xbf\xc0\xc1\xf5\xff", 0}}, std::vector<RawKey>(6, unknown)},
        {"whole characters", {{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80n", 0}}, {unknown, unknown, unknown, ch('n')}},
        {"a character cut short", {{"\xe2\x82n", 0}}, {unknown, ch('n')}},
        {"an overlong form", {{"\xe0\x80", 0}}, {unknown, unknown}},
        {"a surrogate", {{"\xed\xa0\x80", 0}}, {unknown, unknown, unknown}},
        {"a character's first byte alone, after the delay", {{"\xc3", 0}}, {unknown}, 1.0},
        {"its second byte later still completes it", {{"\xc3", 0}, {"\xa9", 0.5}}, {unknown}, 0.5},
    };
    for (const Case& c : cases) {
        KeyDecoder decoder(1.0);
        EXPECT_EQ(decode(decoder, c.typed, c.until), c.keys) << c.name;
    }
}

TEST(KeyDecoder, TheEscapeDelay) {
    struct Case {
        double delay;
        std::vector<Typed> typed;
        std::vector<RawKey> keys;
    } cases[] = {
        {0.3, {{"\x1b", 0}, {"[D", 0.2}}, {left}},
        {0.05, {{"\x1b", 0}, {"[D", 0.2}}, {escapeKey, ch('['), ch('D')}},
        {0, {{"\x1b[D", 0}}, {left}},  // bytes read together are decoded together, whatever the delay
    };
    for (const Case& c : cases) {
        KeyDecoder decoder(c.delay);
        EXPECT_EQ(decode(decoder, c.typed, c.typed.back().time), c.keys) << "delay " << c.delay << " s";
    }
    KeyDecoder decoder(0.3);
    decoder.feed("\x1b", 5);
    EXPECT_EQ(decoder.deadline(), 5.3);
    decoder.feed("[1", 5.1);
    EXPECT_EQ(decoder.deadline(), std::nullopt);  // a sequence under way waits for its end, not a time
}

TEST(KeyDecoder, EscapeDelayFromTheEnvironment) {
    EXPECT_EQ(escapeDelayFrom(nullptr), KeyDecoder::defaultEscapeDelay);
    EXPECT_EQ(escapeDelayFrom(""), KeyDecoder::defaultEscapeDelay);
    EXPECT_EQ(escapeDelayFrom("250"), 0.25);
    EXPECT_EQ(escapeDelayFrom("0"), 0);
    for (const char* bad : {"-5", "25ms", "fast", "99999999999999999999"}) {
        EXPECT_EQ(escapeDelayFrom(bad), KeyDecoder::defaultEscapeDelay) << bad;
    }
}

TEST(KeyDecoder, TheTerminalsOwnSequencesWhereTheCommonFormsKnowNone) {
    KeyDecoder decoder(1.0, {{"\x1b[M", functionKey(1)}, {"\x1b[A", functionKey(2)}, {"\x1bOz", functionKey(3)}});
    EXPECT_EQ(decode(decoder, {{"\x1b[M\x1b[A\x1bOz\x1b[N", 0}}, 0),
              (std::vector<RawKey>{functionKey(1), up, functionKey(3), unknown}));
}

TEST(KeyDecoder, EscapeThenADigitWithinHalfASecondIsAFunctionKey) {
    struct Case {
        double gap;
        RawKey delivered;
    } cases[] = {{0.1, functionKey(9)}, {0.5, functionKey(9)}, {0.7, ch('9')}};
    for (const Case& c : cases) {
        // The Escape counts from when it was typed, not from when the decoder let it go.
        KeyDecoder decoder(1.0);
        EscapeFolder folder;
        decoder.feed("\x1b", 0);
        decoder.feed("9", c.gap);
        std::vector<RawKey> delivered;
        while (auto key = decoder.take()) {
            if (auto out = folder.fold(key->key, key->time)) delivered.push_back(*out);
        }
        EXPECT_EQ(delivered, std::vector<RawKey>{c.delivered}) << c.gap << " s";
    }
}

// Mouse reports: a press of the first button is a click at its terminal cell; releases, other
// buttons, wheels and motion are no input at all, so a click never ends a wait as a key would.
TEST(KeyDecoder, MouseReports) {
    struct Case {
        const char* name;
        std::vector<Typed> typed;
        std::vector<DecodedKey> keys;
    };
    const RawKey click = clickAt(0, 0);
    const Case cases[] = {
        {"SGR press", {{"\x1b[<0;12;7M"}}, {{click, 0, 7, 12}}},
        {"SGR press and release", {{"\x1b[<0;80;25M\x1b[<0;80;25m"}}, {{click, 0, 25, 80}}},
        {"SGR beyond 223 columns", {{"\x1b[<0;300;140M"}}, {{click, 0, 140, 300}}},
        {"SGR with Ctrl, Alt, Shift", {{"\x1b[<28;3;4M"}}, {{click, 0, 4, 3}}},
        {"SGR other buttons, wheel, motion",
         {{"\x1b[<1;3;4M\x1b[<2;3;4M\x1b[<64;3;4M\x1b[<65;3;4M\x1b[<32;3;4M\x1b[<35;3;4M"}},
         {}},
        {"SGR spread over reads", {{"\x1b[<0;1", 0}, {"2;7", 0.5}, {"M", 0.9}}, {{click, 0, 7, 12}}},
        {"SGR then a key", {{"\x1b[<0;2;3Mn"}}, {{click, 0, 3, 2}, {ch('n'), 0, 0, 0}}},
        {"SGR malformed", {{"\x1b[<0;2M\x1b[<0;2;3;4M\x1b[<0;2:3M\x1b[<0;0;3M"}}, {{unknown}, {unknown}, {unknown}}},
        {"mode 1000 press and release", {{"\x1b[M +'\x1b[M#+'"}}, {{click, 0, 7, 11}}},
        {"mode 1000 bytes are no keys", {{"\x1b[M N7"}}, {{click, 0, 23, 46}}},
        {"mode 1000 release, wheel", {{"\x1b[M#N7\x1b[M`N7"}}, {}},
        {"mode 1000 spread within the delay", {{"\x1b[M", 0}, {" ", 0.4}, {"N7", 0.9}}, {{click, 0, 23, 46}}},
        // A cut report: F9 seconds later is F9, the bytes that came in time keys of their own.
        {"mode 1000 cut, then F9", {{"\x1b[M", 0}, {"\x1b[20~", 3}}, {{unknown}, {functionKey(9), 3}}},
        {"mode 1000 cut after a byte", {{"\x1b[Mn", 0}, {"y", 5}}, {{unknown}, {ch('n'), 5}, {ch('y'), 5}}},
    };
    // Fed as the bytes come and never asked to settle in between: a late byte is known late by itself.
    for (const Case& c : cases) {
        KeyDecoder decoder;
        for (const Typed& t : c.typed) decoder.feed(t.bytes, t.time);
        std::vector<DecodedKey> keys;
        while (auto key = decoder.take()) keys.push_back(*key);
        EXPECT_EQ(keys, c.keys) << c.name;
    }
    KeyDecoder decoder;
    decoder.feed("\x1b[M", 2);
    EXPECT_EQ(decoder.deadline(), 2 + KeyDecoder::defaultEscapeDelay);  // a wait ends to read the bytes as keys
    decoder.expire(3);
    EXPECT_EQ(decoder.take(), (DecodedKey{unknown, 2}));
    decoder.feed("q", 3.5);
    EXPECT_EQ(decoder.take(), (DecodedKey{ch('q'), 3.5}));
}

// With --no-mouse, or a terminal without kmous, a report that comes anyway is read whole and dropped:
// none of its bytes is a key, and what follows it is.
TEST(KeyDecoder, MouseReportsNobodyAskedFor) {
    KeyDecoder decoder(1.0, {}, false);
    decoder.feed("\x1b[<0;12;7M\x1b[<0;12;7ma\x1b[M +'\x1b[M#+'b", 0);
    std::vector<RawKey> keys;
    while (auto key = decoder.take()) keys.push_back(key->key);
    EXPECT_EQ(keys, (std::vector<RawKey>{ch('a'), ch('b')}));
}

// Presses on screen cells at their times: the second of two on one cell within 400 ms is no click,
// and a run of quick presses there is one click.
TEST(DoubleClicks, TheSecondPressOnACellWithin400Ms) {
    const RawKey a = clickAt(3, 12), b = clickAt(3, 13);
    struct Case {
        const char* name;
        std::vector<std::pair<RawKey, double>> presses;
        std::vector<bool> seconds;
    } cases[] = {
        {"a double click", {{a, 1}, {a, 1.25}}, {false, true}},
        {"just within", {{a, 1}, {a, 1.399}}, {false, true}},
        {"two clicks 401 ms apart", {{a, 1}, {a, 1.401}}, {false, false}},
        {"a triple click is one click", {{a, 1}, {a, 1.3}, {a, 1.6}}, {false, true, true}},
        {"another cell", {{a, 1}, {b, 1.1}, {a, 1.2}}, {false, false, false}},
        {"a slow second click", {{a, 1}, {a, 3}, {a, 3.2}}, {false, false, true}},
    };
    for (const Case& c : cases) {
        DoubleClicks clicks;
        std::vector<bool> seconds;
        for (const auto& [click, time] : c.presses) seconds.push_back(clicks.isSecond(click, time));
        EXPECT_EQ(seconds, c.seconds) << c.name;
    }
}

}  // namespace
}  // namespace numcross::testing
