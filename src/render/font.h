// SPDX-License-Identifier: MIT
// The 8 x 16 code page 437 screen font, read from the bytes of a PC screen font (PSF) file.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace numcross {

struct FontError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Font {
public:
    static constexpr int glyphWidth = 8;
    static constexpr int glyphHeight = 16;
    using Glyph = std::array<std::uint8_t, glyphHeight>;  // one byte a scan line, bit 7 the leftmost dot
    // A PSF font of 512 glyphs of 8 x 16 dots with its Unicode table is some 10 KB: a file larger
    // than this, packed or unpacked, is not a font of the text screen.
    static constexpr std::size_t maxFileBytes = std::size_t{1} << 20;

    // PSF version 1 or 2, gzip-compressed or not. A font with a Unicode table is looked up
    // through it for each code page 437 character; one without has glyph n for character n.
    // A font that lacks any of the 256 characters, or holds more than 1 MB unpacked, is refused.
    static Font fromBytes(std::span<const std::uint8_t> bytes);

    const Glyph& glyph(unsigned char character) const { return glyphs_[character]; }

private:
    std::array<Glyph, 256> glyphs_{};
};

}  // namespace numcross
