// SPDX-License-Identifier: MIT
// Screenshots: a picture encoded as a PNG file's bytes, in memory.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "render/picture.h"

namespace numcross {

struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The bytes of an 8-bit RGBA PNG of the picture; a PngError says what went wrong. Writing them
// to a file is left to the caller, who knows what the file may be.
std::vector<std::uint8_t> encodePng(const Picture& picture);

}  // namespace numcross
