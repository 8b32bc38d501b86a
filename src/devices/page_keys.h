// The key a web page's keyboard event names (its `key`: "ArrowUp", "F5", "Escape", "n"), as the
// game reads keys: the page's counterpart of the window's key table.
#pragma once

#include <optional>
#include <string_view>

#include "base/keys.h"

namespace numcross {

// Arrows and F1 to F10 as extended keys with their scan codes, Escape and the printable ASCII
// characters as themselves; none for every other key, which the page leaves to the browser.
std::optional<RawKey> pageKey(std::string_view name);

}  // namespace numcross
