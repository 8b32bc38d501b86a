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
        for (char c : name.substr(1)) n = c >= '0' && c <= '9' ? n * 10 + (c - '0') : -1000;
        if (n >= 1 && n <= 10 && name[1] != '0') return functionKey(n);
        return std::nullopt;
    }
    if (name == "Escape") return escapeKey;
    if (name.size() == 1 && name[0] >= 32 && name[0] <= 126) return RawKey{false, static_cast<unsigned char>(name[0])};
    return std::nullopt;
}

}  // namespace numcross
