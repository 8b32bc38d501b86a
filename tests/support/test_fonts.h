// SPDX-License-Identifier: MIT
// Hand-made PC screen fonts for the tests of the font and of the font file: every glyph a pattern
// of its own, in each version of the format, with and without a Unicode table, plain or gzipped.
// NUMCROSS_FONT_GZIP says whether the build reads gzipped fonts (and so whether zlib is there).
#pragma once

#include <gtest/gtest.h>
#if NUMCROSS_FONT_GZIP
#include <zlib.h>
#endif

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "render/font.h"

namespace numcross::testing {

using Bytes = std::vector<std::uint8_t>;

inline constexpr unsigned char fullBlock = 0xDB;

// The glyph a test font has for a character: the blanks (NUL is one) are empty, the full block
// full, every other one a pattern of its own with the eighth column set on every other line.
inline Font::Glyph testGlyph(int character) {
    Font::Glyph glyph{};
    if (character == 0 || character == ' ') return glyph;
    for (int line = 0; line < Font::glyphHeight; ++line) {
        glyph[line] = character == fullBlock ? 0xFF : static_cast<std::uint8_t>(character * 7 + line * 29 + 1);
    }
    return glyph;
}

inline void put16(Bytes& b, unsigned v) {
    b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
}
inline void put32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
inline void putUtf8(Bytes& b, char32_t c) {
    if (c < 0x80) {
        b.push_back(static_cast<std::uint8_t>(c));
    } else if (c < 0x800) {
        b.insert(b.end(), {static_cast<std::uint8_t>(0xC0 | (c >> 6)), static_cast<std::uint8_t>(0x80 | (c & 0x3F))});
    } else {
        b.insert(b.end(),
                 {static_cast<std::uint8_t>(0xE0 | (c >> 12)), static_cast<std::uint8_t>(0x80 | ((c >> 6) & 0x3F)),
                  static_cast<std::uint8_t>(0x80 | (c & 0x3F))});
    }
}

struct FontShape {
    int version = 1;
    bool table = false;  // with a table the glyphs stand in reverse order, glyph n holding byte 255 - n
    int width = 8, height = 16, glyphs = 256;
};

// A PSF file of the test glyphs. The table also gives one glyph a sequence that names another
// character: a loader that took sequences for single characters would find the wrong glyph.
inline Bytes makeFont(FontShape shape) {
    Bytes b;
    auto characterOf = [&](int glyph) { return shape.table ? 255 - glyph : glyph; };
    if (shape.version == 1) {
        b = {0x36, 0x04, static_cast<std::uint8_t>(shape.table ? 0x02 : 0x00), static_cast<std::uint8_t>(shape.height)};
    } else {
        b = {0x72, 0xB5, 0x4A, 0x86};
        put32(b, 0);
        put32(b, 32);
        put32(b, shape.table ? 1 : 0);
        put32(b, static_cast<std::uint32_t>(shape.glyphs));
        put32(b, static_cast<std::uint32_t>(shape.height * ((shape.width + 7) / 8)));
        put32(b, static_cast<std::uint32_t>(shape.height));
        put32(b, static_cast<std::uint32_t>(shape.width));
    }
    for (int glyph = 0; glyph < shape.glyphs; ++glyph) {
        Font::Glyph lines = testGlyph(characterOf(glyph));
        for (int line = 0; line < shape.height; ++line) {
            for (int byte = 0; byte < (shape.width + 7) / 8; ++byte) b.push_back(byte == 0 ? lines[line % 16] : 0);
        }
    }
    if (!shape.table) return b;
    for (int glyph = 0; glyph < shape.glyphs; ++glyph) {
        char32_t c = cp437ToUnicode(static_cast<unsigned char>(characterOf(glyph)));
        bool decoy = characterOf(glyph) == 'B';  // comes before the glyph of 'A'
        if (shape.version == 1) {
            put16(b, static_cast<unsigned>(c));
            if (decoy) put16(b, 0xFFFE), put16(b, 'A'), put16(b, 0x0301);
            put16(b, 0xFFFF);
        } else {
            putUtf8(b, c);
            if (decoy) b.push_back(0xFE), putUtf8(b, 'A'), putUtf8(b, 0x0301);
            b.push_back(0xFF);
        }
    }
    return b;
}

#if NUMCROSS_FONT_GZIP
inline Bytes gzipped(const Bytes& plain) {
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&stream, plain.size()) + 32);
    stream.next_in = const_cast<Bytef*>(plain.data());
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

// A font followed by 64 MB of zeros, packed to some 64 KB: a loader without a limit unpacks all.
inline Bytes gzipBomb() {
    Bytes font = makeFont({.version = 2, .table = true});
    z_stream stream{};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    Bytes zeros(1 << 20), out, chunk(1 << 16);
    auto pack = [&](const Bytes& in, int flush) {
        stream.next_in = const_cast<Bytef*>(in.data());
        stream.avail_in = static_cast<uInt>(in.size());
        do {
            stream.next_out = chunk.data();
            stream.avail_out = static_cast<uInt>(chunk.size());
            deflate(&stream, flush);
            out.insert(out.end(), chunk.begin(), chunk.end() - stream.avail_out);
        } while (stream.avail_out == 0);
    };
    pack(font, Z_NO_FLUSH);
    for (int mb = 0; mb < 64; ++mb) pack(zeros, Z_NO_FLUSH);
    pack({}, Z_FINISH);
    deflateEnd(&stream);
    return out;
}
#endif

inline void writeFile(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

inline void expectTestGlyphs(const Font& font) {
    for (int c = 0; c < 256; ++c) EXPECT_EQ(font.glyph(static_cast<unsigned char>(c)), testGlyph(c)) << "byte " << c;
}

}  // namespace numcross::testing
