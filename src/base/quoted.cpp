// SPDX-License-Identifier: MIT
#include "base/quoted.h"

#include <cstdint>
#include <cstdio>
#include <vector>

namespace numcross {

namespace {

// The length of the UTF-8 sequence that starts here, or 0 where none does (a stray or overlong
// byte, a surrogate, a cut sequence).
std::size_t sequenceLength(std::string_view text, std::size_t at) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    std::uint8_t first = byte(at);
    // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong ones, and
    // bytes from 0xF5 would go past U+10FFFF, so all of these give 0.
    std::size_t length = first < 0x80                     ? 1
                         : first >= 0xc2 && first <= 0xdf ? 2
                         : first >= 0xe0 && first <= 0xef ? 3
                         : first >= 0xf0 && first <= 0xf4 ? 4
                                                          : 0;
    if (length == 0 || at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((byte(at + i) & 0xc0) != 0x80) return 0;
    if (length == 1) return 1;
    std::uint8_t second = byte(at + 1);
    // The first byte alone does not rule out every bad value: ED A0 80 is well formed by its bits
    // but would decode to the surrogate U+D800.
    if ((first == 0xe0 && second < 0xa0) || (first == 0xed && second >= 0xa0) || (first == 0xf0 && second < 0x90) ||
        (first == 0xf4 && second >= 0x90))
        return 0;
    return length;
}

std::string escapeOf(std::uint8_t byte) {
    switch (byte) {
        case '\a': return "\\a";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\v': return "\\v";
        case '\f': return "\\f";
        case '\r': return "\\r";
        case 0x1b: return "\\e";
        case '"': return "\\\"";
        case '\\': return "\\\\";
        default: break;
    }
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", byte);
    return text;
}

}  // namespace

std::string quotedText(std::string_view text, std::size_t limit) {
    // Each character as it is shown: itself, or its escapes.
    std::vector<std::string> shown;
    bool plain = true;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = sequenceLength(text, at);
        auto first = static_cast<std::uint8_t>(text[at]);
        // The C1 controls U+0080 to U+009F are two bytes in UTF-8, C2 80 to C2 9F, so they need a
        // test of their own.
        bool control = length == 1 ? first < 0x20 || first == 0x7f
                                   : length == 2 && first == 0xc2 && static_cast<std::uint8_t>(text[at + 1]) < 0xa0;
        if (length == 0 || control) {
            plain = false;
            // An invalid byte is escaped alone and the scan resumes at the next one; a C1 control
            // gives one entry per byte, so C2 9B becomes \xc2 and \x9b.
            for (std::size_t i = 0; i < (length == 0 ? 1 : length); ++i)
                shown.push_back(escapeOf(static_cast<std::uint8_t>(text[at + i])));
            at += length == 0 ? 1 : length;
        } else {
            shown.emplace_back(text.substr(at, length));
            at += length;
        }
    }
    // Whether quotes are needed is known only after the whole scan, so a quote or backslash is
    // escaped here. Escapes already made have at least two characters and cannot match.
    if (!plain) {
        for (std::string& character : shown)
            if (character == "\"" || character == "\\") character = escapeOf(static_cast<std::uint8_t>(character[0]));
    }
    std::string out = plain ? "" : "\"";
    // The limit counts entries, not bytes: an escape such as \x9b is one and is never cut apart,
    // and the outer quotes are not counted.
    if (shown.size() <= limit) {
        for (const std::string& character : shown) out += character;
    } else {
        // With a limit of 80, 77 entries are kept, 39 at the start and 38 at the end. A limit of 3
        // or less leaves just the dots.
        std::size_t kept = limit > 3 ? limit - 3 : 0, head = (kept + 1) / 2, tail = kept - head;
        for (std::size_t i = 0; i < head; ++i) out += shown[i];
        out += "...";
        for (std::size_t i = shown.size() - tail; i < shown.size(); ++i) out += shown[i];
    }
    if (!plain) out += "\"";
    return out;
}

}  // namespace numcross
