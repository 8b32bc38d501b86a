// SPDX-License-Identifier: MIT
// The font read from a file: only a regular file of a whole font, plain or gzipped, and errors
// that name the file and, for the console font, its package.
#include "posix/font_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <string>

#include "files.h"
#include "test_fonts.h"

namespace numcross::testing {
namespace {

namespace fs = std::filesystem;

TEST(FontFile, ReadsPlainAndPackedFiles) {
    TempDir dir;
    Bytes plain = makeFont({.version = 2, .table = true});
    writeFile(dir / "plain.psf", plain);
    expectTestGlyphs(readFont(dir / "plain.psf"));
#if NUMCROSS_FONT_GZIP
    writeFile(dir / "packed.psf.gz", gzipped(plain));
    expectTestGlyphs(consoleFont(dir / "packed.psf.gz"));
#endif
}

TEST(FontFile, TakesOnlyARegularFileOfAWholeFontAndSaysWhyNot) {
    TempDir dir;
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    Bytes cutShort = makeFont({.version = 2, .table = true});
    cutShort.resize(cutShort.size() - 100);  // in the middle of the Unicode table
    writeFile(dir / "cut.psf", cutShort);
#if NUMCROSS_FONT_GZIP
    writeFile(dir / "bomb.psf.gz", gzipBomb());
    writeFile(dir / "good.psf.gz", gzipped(makeFont({.version = 2, .table = true})));
#endif
    writeFile(dir / "huge.psf", Bytes((1 << 20) + 1, 0));
    writeFile(dir / "no-glyphs.psf", makeFont({.version = 2, .table = true, .glyphs = 0}));
    // Glyph n is character 255 - n: without the last two, NUL (drawn as a space) is there, 0x01 is not.
    writeFile(dir / "no-smiley.psf", makeFont({.version = 2, .table = true, .glyphs = 254}));
    struct Case {
        std::string path;
        const char* reason;  // nullptr: loads
    } cases[] = {
        {dir / "folder", "a directory, not a font file"},
        {"/dev/zero", "a character device, not a font file"},  // opened, never read
        {dir / "fifo", "a FIFO, not a font file"},             // no writer: the open must not wait for one
#if NUMCROSS_FONT_GZIP
        {dir / "bomb.psf.gz", "unpacks to more than 1 MB"},
#endif
        {dir / "huge.psf", "larger than 1 MB"},
        {dir / "no-glyphs.psf", "no glyph for 256 of the 256 characters of code page 437"},
        {dir / "no-smiley.psf", "no glyph for 1 of the 256 characters of code page 437 (the first: 0x01, U+263A)"},
        {dir / "cut.psf", "cut short"},
        {dir / "no-such.psf", "No such file or directory"},
#if NUMCROSS_FONT_GZIP
        {dir / "good.psf.gz", nullptr},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        try {
            Font font = readFont(c.path);
            if (c.reason)
                ADD_FAILURE() << "loaded";
            else
                expectTestGlyphs(font);
        } catch (const FontError& e) {
            std::string message = e.what();
            if (!c.reason) {
                ADD_FAILURE() << message;
                continue;
            }
            EXPECT_NE(message.find(c.path), std::string::npos) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
            EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        } catch (const std::exception& e) {
            ADD_FAILURE() << "not a FontError: " << e.what();
        }
    }
}

TEST(FontFile, AMissingConsoleFontNamesThePackage) {
    try {
        consoleFont("/nonexistent/default8x16.psf.gz");
        FAIL() << "loaded";
    } catch (const FontError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/default8x16.psf.gz"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("console-data"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace numcross::testing
