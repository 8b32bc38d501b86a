// SPDX-License-Identifier: MIT
// The page's keys by the names its keyboard events give them.
#include "devices/page_keys.h"

#include <gtest/gtest.h>

#include "harness.h"

namespace numcross::testing {
namespace {

TEST(PageKeys, AsThePageNamesThem) {
    struct Case {
        const char* name;
        std::optional<RawKey> key;
    };
    const Case cases[] = {
        {"ArrowUp", up()},     {"ArrowLeft", left()},  {"ArrowRight", right()},
        {"ArrowDown", down()}, {"F1", F(1)},           {"F5", F(5)},
        {"F9", F(9)},          {"F10", F(10)},         {"Escape", escapeKey},
        {"n", key('n')},       {"N", key('N')},        {" ", key(' ')},
        {"~", key('~')},       {"F", key('F')},        {"F11", std::nullopt},
        {"F0", std::nullopt},  {"F01", std::nullopt},  {"Enter", std::nullopt},
        {"Tab", std::nullopt}, {"Home", std::nullopt}, {"é", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pageKey(c.name), c.key);
    }
}

// A click's name as the page gives it: where it fell on the picture, in millionths of its width
// and height (the renderer finds the cell, as it does for the window's clicks).
TEST(PagePointer, TheNameAsTheFractionsOfThePicture) {
    struct Case {
        const char* name;
        std::optional<PagePointer> pointer;
    };
    const Case cases[] = {
        {"Pointer 0 0", PagePointer{0, 0}},
        {"Pointer 500000 250000", PagePointer{0.5, 0.25}},
        {"Pointer 999999 1", PagePointer{0.999999, 0.000001}},
        {"Pointer", std::nullopt},
        {"Pointer ", std::nullopt},
        {"Pointer 1", std::nullopt},
        {"Pointer 1 ", std::nullopt},
        {"Pointer  1 2", std::nullopt},
        {"Pointer 1 2 3", std::nullopt},
        {"Pointer -1 2", std::nullopt},
        {"Pointer 1 2x", std::nullopt},
        {"Pointer 1234567 2", std::nullopt},
        {"pointer 1 2", std::nullopt},
        {"P", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pagePointer(c.name), c.pointer);
        if (c.pointer) {
            EXPECT_EQ(pageKey(c.name), std::nullopt);  // a click is no key
        }
    }
}

}  // namespace
}  // namespace numcross::testing
