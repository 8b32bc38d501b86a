// SPDX-License-Identifier: MIT
// The screen font read from a file: the file's bytes are the system's, their reading the renderer's.
#pragma once

#include <string>

#include "render/font.h"

namespace numcross {

// Where the console-data package puts the font this program draws with.
inline constexpr const char* consoleFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

// Reads a regular file only: a directory, a device or a FIFO is refused before it is read. A
// FontError names the file and says what is wrong with it.
Font readFont(const std::string& path);
// The console-data font; the error names the package when the file is missing.
Font consoleFont(const std::string& path = consoleFontPath);

}  // namespace numcross
