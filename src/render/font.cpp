// SPDX-License-Identifier: MIT
#include "render/font.h"

// A build without zlib (the web page's, NUMCROSS_FONT_GZIP=0) is given its font unpacked.
#ifndef NUMCROSS_FONT_GZIP
#define NUMCROSS_FONT_GZIP 1
#endif
#if NUMCROSS_FONT_GZIP
#include <zlib.h>
#endif

#include <algorithm>
#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/cp437.h"
#if NUMCROSS_FONT_GZIP
#include "loaded/loaded_library.h"
#endif

namespace numcross {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* tooLarge = "larger than 1 MB, too large for a font";

bool isGzip(std::span<const std::uint8_t> bytes) { return bytes.size() >= 2 && bytes[0] == 0x1F && bytes[1] == 0x8B; }

#if NUMCROSS_FONT_GZIP
// zlib is loaded by name for each packed font read, and unloaded once it is unpacked: a game that
// draws no pixels (the terminal, --print, --version) never loads it, and a window holds none of
// it while it plays. Its functions have the types of its own header (see loaded/loaded_library.h).
struct ZLibrary {
    LoadedLibrary library{{"libz.so.1"}, LoadedLibrary::Kept::whileUsed};
    decltype(&::inflateInit2_) inflateInit2_ = nullptr;
    decltype(&::inflate) inflate = nullptr;
    decltype(&::inflateEnd) inflateEnd = nullptr;

    ZLibrary() {
        if (!library.loaded() || !NUMCROSS_FIND(library, *this, inflateInit2_) ||
            !NUMCROSS_FIND(library, *this, inflate) || !NUMCROSS_FIND(library, *this, inflateEnd))
            throw FontError("cannot read the compressed font: cannot load zlib (" + library.failure() + ")");
    }
};

// Unpacks at most Font::maxFileBytes: a file that unpacks to more is refused when it reaches the
// limit, so a small file that would unpack to gigabytes never takes more than that.
Bytes gunzip(std::span<const std::uint8_t> bytes) {
    const ZLibrary z;
    z_stream stream{};
    // inflateInit2 is a macro of the header over inflateInit2_, which checks the header's version
    // and the stream's size against the library's.
    if (z.inflateInit2_(&stream, 15 + 16, ZLIB_VERSION, static_cast<int>(sizeof stream)) != Z_OK)
        throw FontError("cannot start reading the compressed font");
    Bytes out;
    std::uint8_t chunk[16384];
    stream.next_in = const_cast<Bytef*>(bytes.data());
    stream.avail_in = static_cast<uInt>(bytes.size());
    int status = Z_OK;
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = z.inflate(&stream, Z_NO_FLUSH);
        std::size_t produced = sizeof chunk - stream.avail_out;
        if (out.size() + produced > Font::maxFileBytes) {
            z.inflateEnd(&stream);
            throw FontError("the compressed font unpacks to more than 1 MB, too large for a font");
        }
        out.insert(out.end(), chunk, chunk + produced);
        if (status == Z_BUF_ERROR && stream.avail_in == 0) break;  // the input ended early
    }
    z.inflateEnd(&stream);
    if (status != Z_STREAM_END) throw FontError("the compressed font is damaged or cut short");
    return out;
}
#else
Bytes gunzip(std::span<const std::uint8_t>) { throw FontError("this build reads only unpacked fonts"); }
#endif

std::uint32_t little32(const Bytes& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

// What a font file holds before its glyphs are put in code page 437 order.
struct Parsed {
    std::size_t glyphCount = 0;
    std::size_t glyphsAt = 0;
    std::unordered_map<char32_t, std::size_t> glyphOf;  // empty when the font has no Unicode table
    bool hasTable = false;
};

void need(const Bytes& b, std::size_t end) {
    if (b.size() < end) throw FontError("the font file is cut short");
}

void checkSize(std::uint32_t width, std::uint32_t height) {
    if (width != Font::glyphWidth || height != Font::glyphHeight) {
        throw FontError("the font's glyphs are " + std::to_string(width) + " x " + std::to_string(height) +
                        " dots; the text screen needs 8 x 16");
    }
}

// Version 1: each glyph's entry is 16-bit characters up to 0xFFFF; 0xFFFE starts sequences,
// which a single character never uses.
Parsed parseVersion1(const Bytes& b) {
    need(b, 4);
    std::uint8_t mode = b[2];
    checkSize(8, b[3]);
    Parsed p;
    p.glyphCount = (mode & 0x01) ? 512 : 256;
    p.glyphsAt = 4;
    p.hasTable = (mode & 0x06) != 0;
    std::size_t at = p.glyphsAt + p.glyphCount * Font::glyphHeight;
    need(b, at);
    if (!p.hasTable) return p;
    for (std::size_t glyph = 0; glyph < p.glyphCount; ++glyph) {
        bool inSequence = false;
        for (;;) {
            need(b, at + 2);
            unsigned value = b[at] | (b[at + 1] << 8);
            at += 2;
            if (value == 0xFFFF) break;
            if (value == 0xFFFE)
                inSequence = true;
            else if (!inSequence)
                p.glyphOf.try_emplace(value, glyph);
        }
    }
    return p;
}

char32_t decodeUtf8(const Bytes& b, std::size_t& at) {
    std::uint8_t lead = b[at++];
    int more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2 : (lead & 0xF8) == 0xF0 ? 3 : -1;
    if (more < 0) throw FontError("the font's Unicode table is not valid UTF-8");
    char32_t c = more == 0 ? lead : lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        need(b, at + 1);
        if ((b[at] & 0xC0) != 0x80) throw FontError("the font's Unicode table is not valid UTF-8");
        c = (c << 6) | (b[at++] & 0x3F);
    }
    return c;
}

// Version 2: each glyph's entry is UTF-8 up to the byte 0xFF; 0xFE starts sequences.
Parsed parseVersion2(const Bytes& b) {
    need(b, 32);
    std::uint32_t headerSize = little32(b, 8), flags = little32(b, 12), length = little32(b, 16);
    std::uint32_t glyphBytes = little32(b, 20), height = little32(b, 24), width = little32(b, 28);
    checkSize(width, height);
    if (glyphBytes != Font::glyphHeight) throw FontError("the font's glyphs do not take 16 bytes each");
    Parsed p;
    p.glyphCount = length;
    p.glyphsAt = headerSize;
    p.hasTable = (flags & 0x01) != 0;
    std::size_t at = p.glyphsAt + p.glyphCount * glyphBytes;
    need(b, at);
    if (!p.hasTable) return p;
    for (std::size_t glyph = 0; glyph < p.glyphCount; ++glyph) {
        bool inSequence = false;
        for (;;) {
            need(b, at + 1);
            if (b[at] == 0xFF) {
                ++at;
                break;
            }
            if (b[at] == 0xFE) {
                inSequence = true;
                ++at;
                continue;
            }
            char32_t c = decodeUtf8(b, at);
            if (!inSequence) p.glyphOf.try_emplace(c, glyph);
        }
    }
    return p;
}

}  // namespace

Font Font::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() > Font::maxFileBytes) throw FontError(std::string("the font is ") + tooLarge);
    Bytes b = isGzip(bytes) ? gunzip(bytes) : Bytes(bytes.begin(), bytes.end());
    Parsed p;
    if (b.size() >= 2 && b[0] == 0x36 && b[1] == 0x04)
        p = parseVersion1(b);
    else if (b.size() >= 4 && little32(b, 0) == 0x864AB572)
        p = parseVersion2(b);
    else
        throw FontError("not a PC screen font (PSF) file");

    Font font;
    int missing = 0, firstMissing = 0;
    for (int character = 0; character < 256; ++character) {
        std::size_t glyph = character;
        if (p.hasTable) {
            auto found = p.glyphOf.find(cp437ToUnicode(static_cast<unsigned char>(character)));
            if (found == p.glyphOf.end()) {
                if (missing++ == 0) firstMissing = character;
                continue;
            }
            glyph = found->second;
        } else if (glyph >= p.glyphCount) {
            throw FontError("the font has " + std::to_string(p.glyphCount) + " glyphs; code page 437 needs 256");
        }
        auto from = b.begin() + static_cast<std::ptrdiff_t>(p.glyphsAt + glyph * glyphHeight);
        std::copy(from, from + glyphHeight, font.glyphs_[character].begin());
    }
    if (missing > 0) {
        // A character without its glyph would be a blank on the screen where the game shows it.
        char first[64];
        std::snprintf(first, sizeof first, "0x%02X, U+%04X", firstMissing,
                      static_cast<unsigned>(cp437ToUnicode(static_cast<unsigned char>(firstMissing))));
        throw FontError("the font has no glyph for " + std::to_string(missing) +
                        " of the 256 characters of code page 437 (the first: " + first + ")");
    }
    return font;
}

}  // namespace numcross
