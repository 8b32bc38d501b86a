// SPDX-License-Identifier: MIT
// Text from outside shown in a message: nothing in it reaches the terminal as a control, and a
// long one is cut to its start and end.
#include "base/quoted.h"

#include <gtest/gtest.h>

namespace numcross::testing {
namespace {

TEST(Quoted, EscapesEveryControlAndCutsLongTexts) {
    struct Case {
        std::string text, shown;
    };
    const std::vector<Case> cases = {
        {"~/.local/state/numcross/12.34.56.78", "~/.local/state/numcross/12.34.56.78"},
        {"numcross kept puzzle 2", "numcross kept puzzle 2"},
        {"caf\xc3\xa9 \"as is\" \\", "caf\xc3\xa9 \"as is\" \\"},  // printable: unchanged
        {"\x1b]2;owned\a\x1b[2J\x1b[31m", "\"\\e]2;owned\\a\\e[2J\\e[31m\""},
        {"line\rover", "\"line\\rover\""},
        {"tab\tnew\nline \"q\" \\", "\"tab\\tnew\\nline \\\"q\\\" \\\\\""},
        {"\x7f", "\"\\x7f\""},
        {"c1 \xc2\x9b"
         "31m",
         "\"c1 \\xc2\\x9b31m\""},                          // CSI as a UTF-8 character
        {"raw \x9b and \xff", "\"raw \\x9b and \\xff\""},  // no UTF-8
        {"cut \xe2\x82", "\"cut \\xe2\\x82\""},
    };
    for (const Case& c : cases) EXPECT_EQ(quotedText(c.text), c.shown) << c.text;

    std::string longLine = "numcross kept puzzle " + std::string(1000000, 'x') + "end";
    std::string cut = quotedText(longLine);
    EXPECT_EQ(cut.size(), 80u);
    EXPECT_EQ(cut.substr(0, 21), "numcross kept puzzle ");
    EXPECT_NE(cut.find("x...x"), std::string::npos);
    EXPECT_EQ(cut.substr(77), "end");
    std::string escapes(200, '\r');
    EXPECT_EQ(quotedText(escapes).size(), 2u + 80u * 2 - 3u) << "80 characters, each escape one of them";
    EXPECT_EQ(quotedText(std::string(80, 'y')), std::string(80, 'y'));
}

}  // namespace
}  // namespace numcross::testing
