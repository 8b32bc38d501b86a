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
    // "F" alone is the letter, while F0, F01 and F11 are no function keys: the number must lie in
    // range and have no leading zero. "é" is one character on the page but more than one byte in
    // UTF-8, and gives no key.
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
        // Comparing optionals also checks that unknown names give nothing.
        EXPECT_EQ(pageKey(c.name), c.key);
    }
}

}  // namespace
}  // namespace numcross::testing
