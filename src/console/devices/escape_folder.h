// Escape then 1, 5 or 9 as F1, F5 or F9, for keyboards whose function keys are kept by someone
// else (a terminal, a desktop): every front end folds its keys through this one rule.
#pragma once

#include <optional>

#include "console/devices/devices.h"

namespace numcross {

inline constexpr RawKey escapeKey{false, 27};

// Escape then 1, 5 or 9 within half a second is F1, F5 or F9. Escape itself never reaches the game.
class EscapeFolder {
public:
    static constexpr double window = 0.5;

    // What to deliver for a key read at that time; none stands for a key the game never sees,
    // which still ends a pending Escape.
    std::optional<RawKey> fold(std::optional<RawKey> key, double now);
    void expire(double now);  // forgets an Escape whose half second is over
    std::optional<double> deadline() const;

private:
    std::optional<double> escapeAt_;
};

}  // namespace numcross
