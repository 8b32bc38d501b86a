// SPDX-License-Identifier: MIT
#include "base/reasons.h"

#include <clocale>
#include <cstring>

namespace numcross {

void useReasonsLanguage() {
    [[maybe_unused]] static const bool loaded = std::setlocale(LC_MESSAGES, "") != nullptr;
}

const char* systemReason(int error) {
    useReasonsLanguage();
    return std::strerror(error);
}

}  // namespace numcross
