// SPDX-License-Identifier: MIT
#pragma once

// A terminal's description, read from its compiled terminfo entry (the format of term(5)), and
// the two things done with its strings: parameters put in (the language of terminfo(5)) and
// padding made into bytes at the terminal's speed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace numcross {

class TermInfo {
public:
    // Entries larger than this are refused as damaged, as ncurses refuses them.
    static constexpr std::size_t largestEntry = 32768;

    // The entry of the terminal called `name`, from the first of the folders (see entryFolders)
    // that has a readable one; none where the name cannot be a file's or no folder has it.
    static std::optional<TermInfo> find(std::string_view name);
    // An entry from its compiled bytes; none where they are not a whole, well-formed entry.
    static std::optional<TermInfo> parse(std::string_view bytes);

    // A capability by its short name (standard or extended). A flag that is absent is false, a
    // number -1, a string null; one that is cancelled is absent.
    bool flag(std::string_view name) const;
    int number(std::string_view name) const;
    const char* string(std::string_view name) const;

    // The entry's names, as the file gives them ("xterm|xterm terminal emulator").
    std::string_view names() const { return std::string_view(bytes_).substr(names_.at, names_.count); }

private:
    // A run of `count` values of the entry, from byte `at` of its bytes.
    struct Part {
        std::uint32_t at = 0, count = 0;
    };
    static std::optional<TermInfo> parseOwned(std::string bytes);
    std::int32_t numberAt(Part part, std::uint32_t index) const;
    const char* textAt(std::uint32_t table, Part offsets, std::uint32_t index) const;
    // The place among the extended names (booleans', then numbers', then strings') of `name` of
    // the kind `part` whose first name is the `first`-th; -1 where the entry has none.
    long extendedIndex(Part part, std::uint32_t first, std::string_view name) const;

    // The entry's bytes as read, every part and string of which parse has checked: the values
    // are read from them where they are asked for.
    std::string bytes_;
    std::uint32_t numberWidth_ = 2;
    Part names_, booleans_, numbers_, strings_;
    std::uint32_t table_ = 0;
    Part extendedBooleans_, extendedNumbers_, extendedStrings_, extendedNames_;
    std::uint32_t extendedTable_ = 0, nameTable_ = 0;
};

// The folders an entry is looked for in, in order: $TERMINFO, ~/.terminfo, each of
// $TERMINFO_DIRS (an empty one meaning the system's folders), else the system's folders.
std::vector<std::string> entryFolders();

// A string capability with its parameters put in (%p1 to %p9, as tiparm does); its static
// variables (%PA to %PZ) are kept in `statics` from one call to the next.
using TermParameters = std::array<int, 9>;
std::string withParameters(std::string_view capability, const TermParameters& parameters,
                           std::array<int, 26>& statics);

// How padding ($<5>, $<2*>, $<1/>) is sent to a terminal: as pad characters, as many as its line
// takes in the delay at its speed (the terminal's xon and pb change nothing, as with tputs outside
// curses' screens); not at all where it takes none (npc), whose delay is not kept either.
struct Padding {
    int baudRate = 0;        // the line's speed in bits a second
    bool noPadChar = false;  // npc
    char padChar = '\0';     // pad, else NUL
};
// The bytes to send for `capability`, its padding for `affected` lines made into pad characters.
std::string withPadding(std::string_view capability, const Padding& padding, int affected = 1);
// The line's speed in bits a second of a termios speed constant (B38400: 38400); 0 if unknown.
int baudRateOf(unsigned speed);

}  // namespace numcross
