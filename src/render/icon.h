// The program's icon: a corner of the board, drawn by the screen renderer.
#pragma once

#include "render/font.h"
#include "render/picture.h"

namespace numcross {

// Four by four cells of the 40-column screen (72 x 64 dots) on a black square of 72 x 72;
// scaleNearest makes the larger sizes (144, 288) with every dot kept whole.
inline constexpr int iconSize = 72;

Picture renderIcon(const Font& font);

}  // namespace numcross
