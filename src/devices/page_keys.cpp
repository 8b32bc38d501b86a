/*
 * Translates the names a page sends into a key or a pointer position, giving nullopt for a name it
 * does not know. Both functions work from the name alone and keep no state. No name suits both:
 * pageKey takes nothing that begins with the pointer prefix.
 */
#include "devices/page_keys.h"

#include <utility>

namespace numcross {

std::optional<RawKey> pageKey(std::string_view name) {
    constexpr std::pair<std::string_view, unsigned char> arrows[] = {
        {"ArrowUp", scanUp}, {"ArrowLeft", scanLeft}, {"ArrowRight", scanRight}, {"ArrowDown", scanDown}};
    for (auto [arrow, scan] : arrows)
        if (name == arrow) return RawKey{true, scan};
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int n = 0;
        // A character that is no digit makes n negative, and a digit after it cannot bring it
        // back: "Fx5" gives -9995.
        for (char c : name.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -1000;
        // The zero test refuses "F05", which would otherwise count as F5.
        if (n >= 1 && n <= 10 && name[1] != '0') return functionKey(n);
        return std::nullopt;
    }
    if (name == "Escape") return escapeKey;
    if (name.size() == 1 && name[0] >= 32 && name[0] <= 126) return RawKey{false, static_cast<unsigned char>(name[0])};
    return std::nullopt;
}

std::optional<PagePointer> pagePointer(std::string_view name) {
    if (!name.starts_with(pagePointerPrefix)) return std::nullopt;
    name.remove_prefix(pagePointerPrefix.size());
    // One whole number of one to six digits, then a space or the end.
    auto millionths = [&name]() -> std::optional<double> {
        std::size_t digits = 0;
        long value = 0;
        while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9' && digits < 6)
            value = value * 10 + (name[digits++] - '0');
        // A seventh digit is refused here, as it is not a space, so the result stays below 1.
        if (digits == 0 || (digits < name.size() && name[digits] != ' ')) return std::nullopt;
        name.remove_prefix(digits);
        return static_cast<double>(value) / 1e6;
    };
    auto across = millionths();
    if (!across || !name.starts_with(' ')) return std::nullopt;
    name.remove_prefix(1);
    auto down = millionths();
    if (!down || !name.empty()) return std::nullopt;
    return PagePointer{*across, *down};
}

}  // namespace numcross
