// The program's icon: a corner of the board, drawn by the screen renderer.
#pragma once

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

}  // namespace numcross
