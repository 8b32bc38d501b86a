// SPDX-License-Identifier: MIT
// The terminal's character set is read off the locale's name wherever the name gives it, and the
// locale is loaded only where it does not: a wrong answer draws the board in the wrong characters.
#include "base/reasons.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace numcross::testing {
namespace {

// Three answers are told apart: true and false where the name settles the character set, and
// nullopt where it does not, so that a name that leaves it open is not mistaken for a plain no.
TEST(LocaleName, SaysUtf8OnlyWhereItNamesThatCharacterSet) {
    struct Case {
        std::string name;
        std::optional<bool> utf8;
    };
    // The part between the dot and any @ decides, whatever its case or hyphen. "en_US." has
    // nothing there, and a path stays open even though it ends in .UTF-8.
    const std::vector<Case> cases = {
        {"en_GB.UTF-8", true},       {"C.utf8", true},           {"de_DE.UTF8@euro", true},
        {"sr_RS.utf-8@latin", true}, {"C", false},               {"POSIX", false},
        {"", false},                 {"de_DE.ISO-8859-1", false}, {"ja_JP.eucJP", false},
        {"en_US.UTF-16", false},     {"de_DE", std::nullopt},    {"german", std::nullopt},
        {"de_DE@euro", std::nullopt}, {"en_US.", std::nullopt},  {"/opt/locales/x.UTF-8", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(utf8ByName(c.name), c.utf8) << '"' << c.name << '"';
}

TEST(LocaleName, IsTheFirstOfTheVariablesSetAndNotEmpty) {
    struct Case {
        const char *all, *ctype, *lang, *name;
    };
    // Null stands for an unset variable and "" for one set but empty; both are passed over. In the
    // last row LC_ALL wins though the other two are set.
    const std::vector<Case> cases = {
        {nullptr, nullptr, nullptr, "C"},
        {nullptr, nullptr, "de_DE.UTF-8", "de_DE.UTF-8"},
        {"", "", "de_DE.UTF-8", "de_DE.UTF-8"},
        {nullptr, "C", "de_DE.UTF-8", "C"},
        {"fr_FR.UTF-8", "C", "de_DE", "fr_FR.UTF-8"},
    };
    // Values are copied into strings, since a later setenv may invalidate what getenv returned;
    // nullopt keeps unset apart from empty.
    std::vector<std::optional<std::string>> before;
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        before.push_back(std::getenv(variable) ? std::optional<std::string>(std::getenv(variable)) : std::nullopt);
    auto set = [](const char* variable, const char* value) {
        if (value != nullptr) setenv(variable, value, 1);
        else unsetenv(variable);
    };
    for (const Case& c : cases) {
        set("LC_ALL", c.all);
        set("LC_CTYPE", c.ctype);
        set("LANG", c.lang);
        EXPECT_EQ(characterTypeName(), c.name);
    }
    const char* const variables[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    // The indexes must follow the order in which the values were saved.
    for (int at = 0; at < 3; ++at) set(variables[at], before[at] ? before[at]->c_str() : nullptr);
}

}  // namespace
}  // namespace numcross::testing
