// SPDX-License-Identifier: MIT
// Escape then a digit as a function key, for keyboards whose function keys are taken first.
#include "devices/escape_folder.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "base/keys.h"
#include "raw_key_printer.h"

namespace numcross::testing {
namespace {

// The cases go through fold alone, and expire is never called. That is why a lone Escape delivers
// nothing here, and why a digit that comes too late arrives without the Escape before it.
TEST(EscapeFolding, KeysAfterAnEscape) {
    const RawKey up{true, scanUp};
    auto key = [](char c) { return RawKey{false, static_cast<unsigned char>(c)}; };
    struct Case {
        const char* name;
        std::vector<std::pair<std::optional<RawKey>, double>> typed;  // none: a key the game never sees
        std::vector<RawKey> delivered;
    } cases[] = {
        {"Escape 1 is F1", {{escapeKey, 0}, {key('1'), 0.1}}, {functionKey(1)}},
        {"Escape 5 is F5", {{escapeKey, 0}, {key('5'), 0.2}}, {functionKey(5)}},
        {"Escape 9 is F9", {{escapeKey, 0}, {key('9'), 0.5}}, {functionKey(9)}},
        {"another character comes as itself", {{escapeKey, 0}, {key('x'), 0.1}}, {key('x')}},
        {"other digits too", {{escapeKey, 0}, {key('2'), 0.1}}, {key('2')}},
        {"an arrow comes as itself", {{escapeKey, 0}, {up, 0.1}}, {up}},
        {"a lone Escape gives nothing", {{escapeKey, 0}}, {}},
        {"too late to fold", {{escapeKey, 0}, {key('1'), 0.6}}, {key('1')}},
        {"a second Escape starts the half second again",
         {{escapeKey, 0}, {escapeKey, 0.3}, {key('1'), 0.7}},
         {functionKey(1)}},
        {"one Escape folds one key", {{escapeKey, 0}, {key('1'), 0.1}, {key('1'), 0.2}}, {functionKey(1), key('1')}},
        {"a key the game never sees ends the Escape",
         {{escapeKey, 0}, {std::nullopt, 0.1}, {key('1'), 0.2}},
         {key('1')}},
        {"no Escape, no folding", {{key('1'), 0}, {key('9'), 0.1}}, {key('1'), key('9')}},
    };
    for (const Case& c : cases) {
        // A new folder for each case keeps an Escape left pending by one from folding the first
        // key of the next.
        EscapeFolder folder;
        std::vector<RawKey> delivered;
        for (auto [typed, time] : c.typed) {
            if (auto out = folder.fold(typed, time)) delivered.push_back(*out);
        }
        EXPECT_EQ(delivered, c.delivered) << c.name;
    }
}

// Whoever waits for keys can sleep until the deadline and then call expire, which hands over the
// Escape if no key followed it.
TEST(EscapeFolding, DeadlineOfAPendingEscape) {
    EscapeFolder folder;
    EXPECT_EQ(folder.deadline(), std::nullopt);
    folder.fold(escapeKey, 10);
    // The deadline is 10 + 0.5, which a double holds exactly, so plain equality will do.
    EXPECT_EQ(folder.deadline(), 10.5);
    // Asking too early returns nothing and leaves the Escape pending with its deadline unchanged.
    EXPECT_EQ(folder.expire(10.4), std::nullopt);
    EXPECT_EQ(folder.deadline(), 10.5);
    EXPECT_EQ(folder.expire(10.6), escapeKey);  // no key came: the Escape itself, late
    EXPECT_EQ(folder.deadline(), std::nullopt);
    // The Escape is handed out once; a second call has nothing left to give.
    EXPECT_EQ(folder.expire(11), std::nullopt);
    folder.fold(escapeKey, 11);
    folder.fold(RawKey{false, 'x'}, 11.1);
    EXPECT_EQ(folder.deadline(), std::nullopt);  // the key after it used it up
}

}  // namespace
}  // namespace numcross::testing
