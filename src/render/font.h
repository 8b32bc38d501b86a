// SPDX-License-Identifier: MIT
// The 8 x 16 code page 437 screen font, read from a PC screen font (PSF) file at run time.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace numcross {

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where the console-data package puts the font this program draws with.
inline constexpr const char* consoleFontPath = "/usr/share/consolefonts/default8x16.psf.gz";

class Font {
public:
    static constexpr int glyphWidth = 8;
    static constexpr int glyphHeight = 16;
    using Glyph = std::array<std::uint8_t, glyphHeight>;  // one byte a scan line, bit 7 the leftmost dot

    // PSF version 1 or 2, gzip-compressed or not. A font with a Unicode table is looked up
    // through it for each code page 437 character; one without has glyph n for character n.
    // A font that lacks any of the 256 characters, or holds more than 1 MB unpacked, is refused.
    static Font fromBytes(std::span<const std::uint8_t> bytes);
    // Reads a regular file only: a directory, a device or a FIFO is refused before it is read.
    static Font fromFile(const std::string& path);
    // The console-data font; the error names the package when the file is missing.
    static Font console(const std::string& path = consoleFontPath);

    const Glyph& glyph(unsigned char character) const { return glyphs_[character]; }

private:
    std::array<Glyph, 256> glyphs_{};
};

}  // namespace numcross
