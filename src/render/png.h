// Screenshots: a picture written as a PNG file.
#pragma once

#include <stdexcept>
#include <string>

#include "render/picture.h"

namespace numcross {

struct PngError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Writes the picture as an 8-bit RGBA PNG; a PngError says what went wrong and where.
void writePng(const Picture& picture, const std::string& path);

}  // namespace numcross
