// SPDX-License-Identifier: MIT
// The text mode's blink, counted in frames of its 70 Hz refresh.
#pragma once

#include <cstdint>
#include <optional>

#include "base/screen.h"

namespace numcross {

using Frame = std::uint64_t;  // frames since the picture started; 0 shows text and cursor on

inline constexpr int framesPerSecond = 70;
inline constexpr Frame cursorHalfPeriod = 8;  // 8 frames on, 8 off: about 4.4 Hz
inline constexpr Frame textHalfPeriod = 16;   // 16 on, 16 off: about 2.2 Hz

inline bool cursorShown(Frame frame) { return frame / cursorHalfPeriod % 2 == 0; }
inline bool blinkingTextShown(Frame frame) { return frame / textHalfPeriod % 2 == 0; }

// Whole milliseconds both ways, so that waiting until a frame's time and then asking which frame
// it is always gives that frame.
inline Frame frameAt(std::uint64_t milliseconds) { return milliseconds * framesPerSecond / 1000; }
inline std::uint64_t millisecondsAt(Frame frame) { return (frame * 1000 + framesPerSecond - 1) / framesPerSecond; }

// The first frame after this one at which the picture of the screen changes by itself; none
// when nothing on it blinks, so a window can sleep until its next input.
std::optional<Frame> nextBlinkEdge(const Screen& screen, Frame frame);

}  // namespace numcross
