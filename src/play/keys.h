// SPDX-License-Identifier: MIT
// How the play loops read a key text: letters by the first character only, in either case.
#pragma once

#include <string>

namespace numcross {

inline bool startsWithLetter(const std::string& keyText, char upper) {
    return !keyText.empty() && (keyText.front() == upper || keyText.front() == upper + ('a' - 'A'));
}

}  // namespace numcross
