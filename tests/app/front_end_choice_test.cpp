// SPDX-License-Identifier: MIT
// Which front end a run goes in: asked for on the command line, or found at the start.
#include "app/front_end_choice.h"

#include <gtest/gtest.h>

#include "app/options.h"

namespace numcross::testing {
namespace {

TEST(ChooseFrontEnd, TheTerminalFirstThenAWindowWhereADisplayIsNamed) {
    struct Case {
        const char* what;
        FrontEnd asked;       // by --terminal or --window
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
        Options options;
        options.frontEnd = c.asked;
        FrontEndChoice choice = chooseFrontEnd(options, c.around);
        EXPECT_EQ(choice.frontEnd, c.frontEnd) << c.what;
        EXPECT_EQ(choice.error.rfind(c.error, 0), 0u) << c.what << ": " << choice.error;
        if (*c.error == '\0') {
            EXPECT_EQ(choice.error, "") << c.what;
        }
    }
}

// A printout and a screenshot need neither a terminal nor a window, whatever else is asked or found.
TEST(ChooseFrontEnd, PrintAndScreenshotGoWithoutAScreen) {
    const Surroundings nothing{false, false, false};
    const Surroundings everything{true, true, true};
    for (const Surroundings& around : {nothing, everything}) {
        Options print;
        print.print = true;
        print.frontEnd = FrontEnd::window;  // --print --window: the window is not opened for it
        FrontEndChoice printed = chooseFrontEnd(print, around);
        EXPECT_EQ(printed.frontEnd, FrontEnd::batch);
        EXPECT_EQ(printed.error, "");
        Options screenshot;
        screenshot.screenshot = "first.png";
        FrontEndChoice drawn = chooseFrontEnd(screenshot, around);
        EXPECT_EQ(drawn.frontEnd, FrontEnd::headless);
        EXPECT_EQ(drawn.error, "");
    }
}

}  // namespace
}  // namespace numcross::testing
