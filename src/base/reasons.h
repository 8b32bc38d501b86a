// SPDX-License-Identifier: MIT
// The player's locale, as far as the game asks it: whether text goes to the terminal in UTF-8,
// and the system's reasons for a failure (the texts of errno's values) in the player's language.
#pragma once

#include <optional>
#include <string_view>

namespace numcross {

// What a locale's name says of its character set: UTF-8 for "en_GB.UTF-8" or "C.utf8", not for
// "C", "POSIX", "" or "de_DE.ISO-8859-1"; nothing for a name that names no character set
// ("de_DE", an alias, a path), whose locale has to be loaded to know.
std::optional<bool> utf8ByName(std::string_view name);

// The name of the player's character type, as the C library takes it: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty, else "C".
std::string_view characterTypeName();

// Loads the player's character type, once; before any other thread starts, like what follows.
void usePlayersCharacterType();

// The player's locale (its character type, then the language of its messages: LC_MESSAGES,
// LC_ALL, LANG) is loaded the first time a reason is asked for, not at every start: most games
// never give one, and its tables are large. Whoever starts a thread that may give reasons (a
// tune's, a library's) calls this first, since the locale may be set only while no other thread
// reads it. The reasons come out in the character type's encoding.
void useReasonsLanguage();

// errno's reason, in that language.
const char* systemReason(int error);

}  // namespace numcross
