// SPDX-License-Identifier: MIT
#include "devices/escape_folder.h"

namespace numcross {

// Holds an Escape back in escapeAt_ until a later key or expire settles it; fold drops an overdue
// Escape, so a caller that wants it delivered calls expire first.
std::optional<RawKey> EscapeFolder::fold(std::optional<RawKey> key, double now) {
    expire(now);
    bool escaped = escapeAt_.has_value();
    escapeAt_.reset();
    if (key == escapeKey) {
        escapeAt_ = now;  // a second Escape starts the half second again
        return std::nullopt;
    }
    if (escaped && key && !key->extended) {
        switch (key->code) {
            case '1': return functionKey(1);
            case '5': return functionKey(5);
            case '9': return functionKey(9);
            default: break;
        }
    }
    return key;
}

std::optional<RawKey> EscapeFolder::expire(double now) {
    // The last instant still counts: after Escape at 10.0, a '5' at 10.5 is F5.
    if (!escapeAt_ || now - *escapeAt_ <= window) return std::nullopt;
    escapeAt_.reset();
    return escapeKey;
}

}  // namespace numcross
