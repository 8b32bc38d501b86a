// SPDX-License-Identifier: MIT
// Which front end a game starts in: asked for on the command line, or found at the start.
#include "app/front_end.h"

#include <gtest/gtest.h>

namespace numcross::testing {
namespace {

TEST(ChooseFrontEnd, TheTerminalFirstThenAWindowWhereADisplayIsNamed) {
    struct Case {
        const char* what;
        FrontEnd asked;
        Surroundings around;  // terminal, display named, window built
        FrontEnd frontEnd;
        const char* error;  // the start of it; empty when there is something to play in
    };
    const Case cases[] = {
        {"a terminal", FrontEnd::chosen, {true, true, true}, FrontEnd::terminal, ""},
        {"no terminal, a display", FrontEnd::chosen, {false, true, true}, FrontEnd::window, ""},
        {"neither", FrontEnd::chosen, {false, false, true}, FrontEnd::terminal, "nothing to play in"},
        {"a display but no window built",
         FrontEnd::chosen,
         {false, true, false},
         FrontEnd::terminal,
         "nothing to play in"},
        {"--window in a terminal", FrontEnd::window, {true, false, true}, FrontEnd::window, ""},
        {"--window without the window built",
         FrontEnd::window,
         {true, true, false},
         FrontEnd::window,
         "--window: this numcross was built without the window"},
        {"--terminal with a display", FrontEnd::terminal, {true, true, true}, FrontEnd::terminal, ""},
        {"--terminal without a terminal",
         FrontEnd::terminal,
         {false, true, true},
         FrontEnd::terminal,
         "--terminal: standard input and output must be a terminal"},
    };
    for (const Case& c : cases) {
        FrontEndChoice choice = chooseFrontEnd(c.asked, c.around);
        EXPECT_EQ(choice.frontEnd, c.frontEnd) << c.what;
        EXPECT_EQ(choice.error.rfind(c.error, 0), 0u) << c.what << ": " << choice.error;
        if (*c.error == '\0') {
            EXPECT_EQ(choice.error, "") << c.what;
        }
    }
}

}  // namespace
}  // namespace numcross::testing
