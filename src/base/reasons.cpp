// SPDX-License-Identifier: MIT
#include "base/reasons.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

namespace numcross {

// Reads the locale's name from the environment, judges from the name alone whether it means UTF-8,
// and loads the locale itself only on request. Loading runs once per process through
// function-local statics. systemReason() triggers it before asking for a text, and the character
// type is set ahead of the message language.
std::string_view characterTypeName() {
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
        if (const char* name = std::getenv(variable); name != nullptr && *name != '\0') return name;
    return "C";
}

void usePlayersCharacterType() {
    [[maybe_unused]] static const bool loaded = std::setlocale(LC_CTYPE, "") != nullptr;
}

std::optional<bool> utf8ByName(std::string_view name) {
    if (name.empty() || name == "C" || name == "POSIX") return false;
    if (name.find('/') != std::string_view::npos) return std::nullopt;
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    // With no '@' the length comes out huge and substr stops at the end. "de_DE.UTF-8@euro" gives
    // "UTF-8", which is normalised to "utf8" below.
    std::string_view codeset = name.substr(dot + 1, name.find('@', dot) - dot - 1);
    // Spelt as the C library compares character sets: letters in lower case, only letters and digits.
    std::string normal;
    for (char c : codeset) {
        if (c >= 'A' && c <= 'Z') normal += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) normal += c;
    }
    if (normal.empty()) return std::nullopt;
    return normal == "utf8";
}

void useReasonsLanguage() {
    [[maybe_unused]] static const bool loaded = (usePlayersCharacterType(), std::setlocale(LC_MESSAGES, "") != nullptr);
}

const char* systemReason(int error) {
    useReasonsLanguage();
    return std::strerror(error);
}

}  // namespace numcross
