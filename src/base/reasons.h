// SPDX-License-Identifier: MIT
// The system's reasons for a failure (the texts of errno's values), in the player's language.
#pragma once

namespace numcross {

// The language of the player's messages (LC_MESSAGES, LC_ALL, LANG) is loaded the first time a
// reason is asked for, not at every start: most games never give one. Whoever starts a thread that
// may give reasons (a tune's, a library's) calls this first, since the locale may be set only
// while no other thread reads it. Once the character type is set (the start of a game), the
// reasons come out in its encoding.
void useReasonsLanguage();

// errno's reason, in that language.
const char* systemReason(int error);

}  // namespace numcross
