// SPDX-License-Identifier: MIT
// The program's icon: a corner of the board, drawn by the screen renderer.
#pragma once

#include <string>

#include "render/font.h"
#include "render/picture.h"

namespace numcross {

// Four by four cells of the 40-column screen (72 x 64 dots) on a black square of 72 x 72;
// scaleNearest makes the larger sizes (144, 288) with every dot kept whole.
inline constexpr int iconSize = 72;

Picture renderIcon(const Font& font);

// The same cells without the screen's ninth dot column, which the glyphs leave blank: 64 x 64 with
// no border, and 128 scaled from it, the sizes that software centres ask for.
inline constexpr int narrowIconSize = 64;

Picture renderNarrowIcon(const Font& font);

// The icon at any size of the desktop's icon themes that keeps every dot whole: a multiple of 72
// (renderIcon) or of 64 (renderNarrowIcon) scaled up; 16, 32 and 48 the corner's first one, two
// or three narrow cells square; 24 its first cell on a black square. Throws std::invalid_argument
// for a size it cannot draw so.
Picture renderIconOfSize(const Font& font, int size);
bool isIconSize(int size);

// The picture as a scalable SVG image of the same size: every dot a square of its own colour (the
// dots of a row and a colour side by side drawn as one run), edges kept sharp at any scale.
std::string svgOfPicture(const Picture& picture);

}  // namespace numcross
