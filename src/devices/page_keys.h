// The key a web page's keyboard event names (its `key`: "ArrowUp", "F5", "Escape", "n"), as the
// game reads keys: the page's counterpart of the window's key table. Beside them, the page's
// clicks and taps on the screen, which come in the same queue.
#pragma once

#include <optional>
#include <string_view>

#include "base/keys.h"

namespace numcross {

// Arrows and F1 to F10 as extended keys with their scan codes, Escape and the printable ASCII
// characters as themselves; none for every other key, which the page leaves to the browser.
std::optional<RawKey> pageKey(std::string_view name);

// Where a click or tap fell on the screen's picture, as fractions of its width and height.
struct PagePointer {
    double across = 0;
    double down = 0;
    bool operator==(const PagePointer&) const = default;
};
// The page names a click "Pointer X Y": X and Y in millionths of the picture's width and height
// from its top left, whole numbers from 0 to 999999. None for any other name.
inline constexpr std::string_view pagePointerPrefix = "Pointer ";
std::optional<PagePointer> pagePointer(std::string_view name);

}  // namespace numcross
