// SPDX-License-Identifier: MIT
// The screen as pixels: the font read from bytes, the colours and dots of a cell, the blink of text and
// cursor, the 4:3 rectangle, scaling, the icon and the game's own start screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/cp437.h"
#include "files.h"
#include "glyph_reading.h"
#include "harness.h"
#include "test_fonts.h"
#include "posix/font_file.h"
#include "render/icon.h"
#include "render/renderer.h"

namespace numcross::testing {
namespace {

namespace fs = std::filesystem;

// The picture drawn as the page draws it for a canvas shown at this size: itself where it is
// shown as large or larger both ways, else `scaled`, made the drawn size and scaled for the eye.
const Picture& drawnToShow(const Picture& picture, int shownWidth, int shownHeight, Picture& scaled) {
    Rect drawn = drawnSize(picture, shownWidth, shownHeight);
    if (drawn.width == picture.width && drawn.height == picture.height) return picture;
    if (scaled.width != drawn.width || scaled.height != drawn.height) scaled = Picture(drawn.width, drawn.height);
    scaleToShow(picture, scaled);
    return scaled;
}
const Font& testFont() {
    static const Font font = Font::fromBytes(makeFont({}));
    return font;
}

// The installed console font, where it is there and this build reads it (it is gzipped).
std::optional<Font> realFont() {
    if (!NUMCROSS_FONT_GZIP || !fs::exists(consoleFontPath)) return std::nullopt;
    return consoleFont();
}

// ---- The font loader ----

TEST(FontLoader, FindsEachCharacterThroughTheUnicodeTableOrByItsNumber) {
    for (int version : {1, 2}) {
        for (bool table : {false, true}) {
            SCOPED_TRACE("version " + std::to_string(version) + (table ? " with" : " without") + " a table");
            expectTestGlyphs(Font::fromBytes(makeFont({.version = version, .table = table})));
        }
    }
}

#if NUMCROSS_FONT_GZIP
TEST(FontLoader, ReadsCompressedFontsFromMemory) {
    expectTestGlyphs(Font::fromBytes(gzipped(makeFont({.version = 2, .table = true}))));
}
#endif

TEST(FontLoader, RefusesWhatItCannotDrawWithAClearError) {
    Bytes cutShort = makeFont({});
    cutShort.resize(1000);
#if NUMCROSS_FONT_GZIP
    Bytes brokenGzip = gzipped(makeFont({}));
    brokenGzip.resize(brokenGzip.size() / 2);
#endif
    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
    } cases[] = {
        {"8 x 14, version 1", makeFont({.height = 14}), "8 x 14 dots; the text screen needs 8 x 16"},
        {"9 x 16, version 2", makeFont({.version = 2, .width = 9}), "9 x 16 dots"},
        {"too few glyphs", makeFont({.version = 2, .glyphs = 128}), "has 128 glyphs; code page 437 needs 256"},
        {"cut short", cutShort, "cut short"},
#if NUMCROSS_FONT_GZIP
        {"damaged compression", brokenGzip, "damaged or cut short"},
#endif
        {"not a font", Bytes{'h', 'e', 'l', 'l', 'o'}, "not a PC screen font"},
        {"empty", Bytes{}, "not a PC screen font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Font::fromBytes(c.bytes);
            ADD_FAILURE() << "loaded";
        } catch (const FontError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(FontLoader, TheConsoleFontHasAGlyphForEveryCharacter) {
    std::optional<Font> font = realFont();
    if (!font) GTEST_SKIP() << consoleFontPath << " is not installed or not read by this build";
    for (int c = 0; c < 256; ++c) {
        bool blank = c == 0 || c == ' ' || c == 0xFF;
        EXPECT_EQ(font->glyph(static_cast<unsigned char>(c)) == Font::Glyph{}, blank) << "byte " << c;
    }
    Font::Glyph full;
    full.fill(0xFF);
    EXPECT_EQ(font->glyph(fullBlock), full);
}

// ---- Cells as dots ----

const Rgb black{0x00, 0x00, 0x00}, blue{0x00, 0x00, 0xAA}, green{0x00, 0xAA, 0x00}, cyan{0x00, 0xAA, 0xAA},
    red{0xAA, 0x00, 0x00}, magenta{0xAA, 0x00, 0xAA}, brown{0xAA, 0x55, 0x00}, lightGrey{0xAA, 0xAA, 0xAA},
    darkGrey{0x55, 0x55, 0x55}, brightBlue{0x55, 0x55, 0xFF}, brightGreen{0x55, 0xFF, 0x55},
    brightCyan{0x55, 0xFF, 0xFF}, brightRed{0xFF, 0x55, 0x55}, brightMagenta{0xFF, 0x55, 0xFF},
    yellow{0xFF, 0xFF, 0x55}, white{0xFF, 0xFF, 0xFF};

using CellDots = std::array<std::array<Rgb, cellDots>, cellLines>;

// The 9 x 16 dots of a cell; at 40 columns each dot must be two equal pixels.
CellDots dotsOf(const Picture& picture, int screenWidth, int row, int column) {
    int dotWidth = 80 / screenWidth;
    int left = borderDots + (column - 1) * cellDots * dotWidth, top = borderLines + (row - 1) * cellLines;
    CellDots dots{};
    for (int line = 0; line < cellLines; ++line) {
        for (int dot = 0; dot < cellDots; ++dot) {
            dots[line][dot] = picture.at(left + dot * dotWidth, top + line);
            for (int d = 1; d < dotWidth; ++d)
                EXPECT_EQ(picture.at(left + dot * dotWidth + d, top + line), dots[line][dot]);
        }
    }
    return dots;
}

// The dots a glyph gives in two colours, the ninth column as given.
CellDots expectedDots(const Font::Glyph& glyph, Rgb ink, Rgb paper, bool ninthRepeatsEighth) {
    CellDots dots{};
    for (int line = 0; line < cellLines; ++line) {
        for (int dot = 0; dot < 8; ++dot) dots[line][dot] = (glyph[line] >> (7 - dot)) & 1 ? ink : paper;
        dots[line][8] = ninthRepeatsEighth ? dots[line][7] : paper;
    }
    return dots;
}

CellDots filled(Rgb colour) {
    CellDots dots;
    for (auto& line : dots) line.fill(colour);
    return dots;
}

Screen screenOfWidth(int width) {
    Screen screen;
    screen.width = width;
    return screen;
}

TEST(Palette, TheSixteenColoursOfThePcTextScreen) {
    const Rgb expected[16] = {black,     blue,          green,    cyan,       red,         magenta,
                              brown,     lightGrey,     darkGrey, brightBlue, brightGreen, brightCyan,
                              brightRed, brightMagenta, yellow,   white};
    Screen screen = screenOfWidth(40);
    for (int colour = 0; colour < 16; ++colour)
        screen.at(1, colour + 1) = {fullBlock, static_cast<unsigned char>(colour), 0};
    Picture picture = renderScreen(screen, testFont(), 0);
    for (int colour = 0; colour < 16; ++colour) {
        EXPECT_EQ(textPalette[colour], expected[colour]) << "colour " << colour;
        EXPECT_EQ(dotsOf(picture, 40, 1, colour + 1), filled(expected[colour])) << "colour " << colour;
    }
}

TEST(CellPicture, ShowsTheColourPairsOfTheConsole) {
    struct Case {
        int foreground, background;
        Rgb ink, paper;
    } cases[] = {
        {15, 0, white, black},      {3, 0, cyan, black},   {0, 3, black, cyan},      {15, 14, white, brown},
        {14, 3, yellow, cyan},      {20, 0, red, black},   {21, 0, magenta, black},  {7, 0, lightGrey, black},
        {31, 15, white, lightGrey}, {16, 8, black, black}, {9, 9, brightBlue, blue},
    };
    for (int width : {40, 80}) {
        Screen screen = screenOfWidth(width);
        int column = 1;
        for (const Case& c : cases) {
            screen.at(2, column++) = {'7', static_cast<unsigned char>(c.foreground),
                                      static_cast<unsigned char>(c.background)};
        }
        Picture picture = renderScreen(screen, testFont(), 0);
        column = 1;
        for (const Case& c : cases) {
            SCOPED_TRACE("width " + std::to_string(width) + ", colour " + std::to_string(c.foreground) + " on " +
                         std::to_string(c.background));
            EXPECT_EQ(dotsOf(picture, width, 2, column++), expectedDots(testGlyph('7'), c.ink, c.paper, false));
        }
        EXPECT_EQ(dotsOf(picture, width, 2, column), filled(black)) << "an untouched cell";
    }
}

TEST(CellPicture, OnlyTheLineDrawingCharactersFillTheNinthColumn) {
    const unsigned char characters[] = {0x41, 0xBF, 0xC0, 0xC4, 0xDB, 0xDF, 0xE0, 0xFE};
    Screen screen = screenOfWidth(80);
    for (int i = 0; i < 8; ++i) screen.at(25, 73 + i) = {characters[i], 15, 1};
    Picture picture = renderScreen(screen, testFont(), 0);
    for (int i = 0; i < 8; ++i) {
        unsigned char c = characters[i];
        EXPECT_EQ(dotsOf(picture, 80, 25, 73 + i), expectedDots(testGlyph(c), white, blue, c >= 0xC0 && c <= 0xDF))
            << "byte " << int(c);
    }
}

TEST(CellPicture, TheBorderSurroundsTheTextInItsOwnColour) {
    for (int width : {40, 80}) {
        Screen screen = screenOfWidth(width);
        screen.border = 1;
        for (int row = 1; row <= Screen::rows; ++row)
            for (int column = 1; column <= width; ++column) screen.at(row, column) = {' ', 7, 4};
        Picture picture = renderScreen(screen, testFont(), 0);
        ASSERT_EQ(picture.width, 756);
        ASSERT_EQ(picture.height, 420);
        ASSERT_EQ(picture.rgba.size(), 756u * 420 * 4);
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                bool text = x >= borderDots && x < borderDots + 720 && y >= borderLines && y < borderLines + 400;
                if (picture.at(x, y) != (text ? red : blue)) FAIL() << "width " << width << " at " << x << ", " << y;
                if (picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4 + 3] != 255) FAIL() << "alpha";
            }
        }
    }
}

// A screen with something of everything a row shows: colours, the ninth column, blinking text,
// the cursor, the border.
Screen screenOfEverything(int width) {
    Screen screen = screenOfWidth(width);
    screen.border = 5;
    for (int column = 1; column <= width; ++column)
        screen.at(1 + column % Screen::rows, column) = {static_cast<unsigned char>(0xB0 + column % 48),
                                                        static_cast<unsigned char>(column % 32),
                                                        static_cast<unsigned char>(column % 8)};
    screen.at(25, width) = {'Z', 16 + 12, 6};
    screen.cursorVisible = true;
    screen.cursorRow = 7;
    screen.cursorColumn = 6;  // on a blinking cell
    return screen;
}

// A display that keeps no picture draws the rows it shows on their own: each is the whole
// picture's row, whatever part of it is asked for, at every phase of the blink.
TEST(CellPicture, ARowDrawnAloneIsThatRowOfTheWholePicture) {
    const std::uint8_t untouched = 0x5A;
    for (int width : {40, 80}) {
        Screen screen = screenOfEverything(width);
        for (Frame frame : {0, 8, 16, 24}) {
            SCOPED_TRACE("width " + std::to_string(width) + ", frame " + std::to_string(frame));
            Picture whole = renderScreen(screen, testFont(), frame);
            std::vector<std::uint8_t> kept;
            DrawnRows rows = screenRows(screen, testFont(), frame, kept);  // asked for each part in turn
            const std::pair<int, int> parts[] = {{17, 20}, {0, 1}, {19, 400}, {737, 756}, {0, pictureWidth}};
            for (int y = 0; y < pictureHeight; ++y) {
                for (auto [from, to] : parts) {
                    std::vector<std::uint8_t> row(static_cast<std::size_t>(pictureWidth) * 4, untouched);
                    renderRow(screen, testFont(), frame, y, from, to, row.data());
                    const std::uint8_t* read = rows.row(y, from, to);
                    const std::uint8_t* expected = &whole.rgba[static_cast<std::size_t>(y) * pictureWidth * 4];
                    for (int x = 0; x < pictureWidth; ++x) {
                        bool drawn = x >= from && x < to;
                        for (int byte = 0; byte < 4; ++byte) {
                            std::uint8_t wanted = drawn ? expected[x * 4 + byte] : untouched;
                            if (row[x * 4 + byte] != wanted || (drawn && read[x * 4 + byte] != wanted))
                                FAIL() << "row " << y << " of " << from << " to " << to << ", pixel " << x;
                        }
                    }
                }
            }
        }
    }
}

// ---- Blink and cursor ----

TEST(Blink, BlinkingTextShowsSixteenFramesAndHidesSixteen) {
    Screen screen = screenOfWidth(40);
    screen.at(24, 1) = {'M', 20, 0};  // blinking red
    screen.at(24, 2) = {'M', 4, 0};   // the same red, steady
    CellDots shown = expectedDots(testGlyph('M'), red, black, false);
    for (Frame frame : {0, 15, 16, 31, 32, 47, 48, 1000000 * 32 + 17}) {
        Picture picture = renderScreen(screen, testFont(), frame);
        bool on = frame / 16 % 2 == 0;
        EXPECT_EQ(dotsOf(picture, 40, 24, 1), on ? shown : filled(black)) << "frame " << frame;
        EXPECT_EQ(dotsOf(picture, 40, 24, 2), shown) << "frame " << frame;
    }
}

TEST(Blink, TheUnderlineCursorShowsEightFramesAndHidesEight) {
    Screen screen = screenOfWidth(40);
    screen.at(5, 30) = {'4', 14, 3};
    screen.cursorRow = 5;
    screen.cursorColumn = 30;
    CellDots plain = expectedDots(testGlyph('4'), yellow, cyan, false);
    CellDots underlined = plain;
    underlined[14].fill(yellow);
    underlined[15].fill(yellow);
    for (bool visible : {false, true}) {
        screen.cursorVisible = visible;
        for (Frame frame : {0, 7, 8, 15, 16, 23, 24}) {
            bool on = visible && frame / 8 % 2 == 0;
            EXPECT_EQ(dotsOf(renderScreen(screen, testFont(), frame), 40, 5, 30), on ? underlined : plain)
                << (visible ? "visible" : "hidden") << ", frame " << frame;
        }
    }
}

TEST(Blink, TheCursorPastTheLastColumnShowsInTheLastAndKeepsToItsCell) {
    Screen screen = screenOfWidth(40);
    screen.at(3, 40) = {'5', 3, 0};
    screen.cursorVisible = true;
    screen.cursorRow = 3;
    screen.cursorColumn = 41;
    Picture picture = renderScreen(screen, testFont(), 0);
    CellDots underlined = expectedDots(testGlyph('5'), cyan, black, false);
    underlined[14].fill(cyan);
    underlined[15].fill(cyan);
    EXPECT_EQ(dotsOf(picture, 40, 3, 40), underlined);
    EXPECT_EQ(dotsOf(picture, 40, 3, 39), filled(black));
    EXPECT_EQ(dotsOf(picture, 40, 4, 40), filled(black));
    EXPECT_EQ(picture.at(borderDots + 720, borderLines + 3 * 16 - 1), black) << "the border";
}

TEST(Blink, TheNextEdgeIsTheCursorsOrTheTextsOrNone) {
    Screen still = screenOfWidth(40), blinking = still, cursor = still;
    blinking.at(24, 5) = {' ', 21, 0};
    cursor.cursorVisible = true;
    struct Case {
        const Screen* screen;
        Frame frame;
        std::optional<Frame> edge;
    } cases[] = {
        {&cursor, 0, 8},       {&cursor, 7, 8},           {&cursor, 8, 16},
        {&cursor, 1001, 1008}, {&blinking, 0, 16},        {&blinking, 15, 16},
        {&blinking, 16, 32},   {&still, 0, std::nullopt}, {&still, 99, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(nextBlinkEdge(*c.screen, c.frame), c.edge) << "frame " << c.frame;

    Screen past = blinking;
    past.width = 80;
    past.at(24, 5) = {};
    past.at(24, 45) = {' ', 21, 0};  // a blinking cell of the wide screen is seen only while it is wide
    EXPECT_EQ(nextBlinkEdge(past, 0), Frame{16});
    past.width = 40;
    EXPECT_EQ(nextBlinkEdge(past, 0), std::nullopt);
}

// The blinking areas against the pictures themselves: at every size a page may draw them at,
// each pixel that differs between two of the four blink phases lies in an area that says it
// blinks that way, and no two areas share a pixel.
TEST(Blink, AreasHoldEveryPixelThatBlinksAndSayWhatBlinks) {
    Screen cursorOnly = screenOfWidth(40), run = cursorOnly, cursorInRun = cursorOnly, rowBelow = cursorOnly;
    for (Screen* s : {&cursorOnly, &run, &cursorInRun, &rowBelow})
        for (int column = 1; column <= 40; ++column) s->at(12, column) = {static_cast<std::uint8_t>('A' + column % 26), 14, 1};
    cursorOnly.cursorVisible = true, cursorOnly.cursorRow = 5, cursorOnly.cursorColumn = 40;
    for (Screen* s : {&run, &cursorInRun, &rowBelow})
        for (int column = 10; column <= 14; ++column) s->at(12, column) = {0xDB, 20, 1};
    run.at(3, 1) = {'M', 21, 0};
    cursorInRun.cursorVisible = true, cursorInRun.cursorRow = 12, cursorInRun.cursorColumn = 11;
    rowBelow.cursorVisible = true, rowBelow.cursorRow = 11, rowBelow.cursorColumn = 12;  // its underline touches the run
    Screen wide = rowBelow;
    wide.width = 80;
    wide.at(12, 70) = {'X', 31, 2};

    const Frame frames[4] = {0, cursorHalfPeriod, textHalfPeriod, cursorHalfPeriod + textHalfPeriod};
    for (const Screen* screen : {&cursorOnly, &run, &cursorInRun, &rowBelow, &wide})
        for (auto [width, height] : {std::pair{756, 420}, {500, 281}, {301, 170}, {756, 250}, {97, 420}}) {
            std::vector<BlinkArea> areas = blinkAreas(*screen, width, height);
            std::array<Picture, 4> shown;
            for (int variant = 0; variant < 4; ++variant) {
                Picture dots = renderScreen(*screen, testFont(), frames[variant]);
                Picture scaled;
                shown[static_cast<std::size_t>(variant)] = drawnToShow(dots, width, height, scaled);
            }
            ASSERT_EQ(shown[0].width, width);
            for (std::size_t a = 0; a < areas.size(); ++a) {
                const Rect& r = areas[a].rect;
                EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.width <= width && r.y + r.height <= height);
                for (std::size_t b = a + 1; b < areas.size(); ++b) {
                    const Rect& o = areas[b].rect;
                    EXPECT_FALSE(r.x < o.x + o.width && o.x < r.x + r.width && r.y < o.y + o.height && o.y < r.y + r.height)
                        << "two areas share pixels at " << width << " x " << height;
                }
            }
            int blinkingPixels = 0;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    bool cursorBlinks = shown[0].at(x, y) != shown[1].at(x, y) || shown[2].at(x, y) != shown[3].at(x, y);
                    bool textBlinks = shown[0].at(x, y) != shown[2].at(x, y) || shown[1].at(x, y) != shown[3].at(x, y);
                    if (!cursorBlinks && !textBlinks) continue;
                    ++blinkingPixels;
                    auto holds = [&](const BlinkArea& area) {
                        const Rect& r = area.rect;
                        return x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height &&
                               (!cursorBlinks || area.cursor) && (!textBlinks || area.text);
                    };
                    ASSERT_TRUE(std::any_of(areas.begin(), areas.end(), holds))
                        << "pixel " << x << ", " << y << " at " << width << " x " << height;
                }
            EXPECT_GT(blinkingPixels, 0);
            long areaPixels = 0;
            for (const BlinkArea& area : areas) areaPixels += static_cast<long>(area.rect.width) * area.rect.height;
            EXPECT_LT(areaPixels * 20, static_cast<long>(width) * height) << "the areas are no small part of the picture";
        }
    EXPECT_EQ(blinkAreas(screenOfWidth(40)), std::vector<BlinkArea>{}) << "a still screen";
    EXPECT_EQ(blinkAreas(cursorOnly),
              (std::vector<BlinkArea>{{{borderDots + 39 * 18 - 1, borderLines + 5 * 16 - 3, 20, 4}, true, false}}));
}

TEST(Blink, WaitingUntilAFramesTimeArrivesAtThatFrame) {
    EXPECT_EQ(frameAt(1000), Frame{70});
    EXPECT_EQ(millisecondsAt(70), 1000u);
    for (Frame frame = 1; frame < 5000; ++frame) {
        ASSERT_EQ(frameAt(millisecondsAt(frame)), frame);
        ASSERT_EQ(frameAt(millisecondsAt(frame) - 1), frame - 1);
    }
}

// ---- Fitting, scaling, screenshots, icon ----

TEST(Showing, TheLargestCentredFourByThreeRectangle) {
    struct Case {
        int width, height;
        Rect rect;
    } cases[] = {
        {960, 720, {0, 0, 960, 720}},
        {1920, 1080, {240, 0, 1440, 1080}},
        {800, 800, {0, 100, 800, 600}},
        {1001, 750, {0, 0, 1000, 750}},
        {1000, 751, {0, 0, 1000, 750}},
        {1366, 768, {171, 0, 1024, 768}},
        {641, 480, {0, 0, 640, 480}},
        {10, 1000, {0, 496, 10, 7}},
        {0, 720, {}},
        {-5, 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(fitFourByThree(c.width, c.height), c.rect) << c.width << " x " << c.height;
}

Picture checkerboard(int width, int height) {
    Picture picture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) picture.set(x, y, textPalette[(x + 3 * y) % 16]);
    return picture;
}

TEST(Showing, NearestScalingKeepsEveryPixelWhole) {
    Picture picture = checkerboard(5, 3);
    Picture doubled = scaleNearest(picture, 10, 9);
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(doubled.at(x, y), picture.at(x / 2, y / 3)) << x << ", " << y;

    // Growing by a fraction: each source pixel becomes one or two, in order, none lost.
    Picture wider = scaleNearest(picture, 8, 3);
    std::vector<Rgb> row;
    for (int x = 0; x < 8; ++x) row.push_back(wider.at(x, 0));
    for (int x = 0, at = 0; x < 5; ++x) {
        int run = 0;
        while (at < 8 && row[at] == picture.at(x, 0)) ++at, ++run;
        EXPECT_TRUE(run == 1 || run == 2) << "pixel " << x << " became " << run;
    }
}

TEST(Showing, AWindowShowsThePictureInItsRectangleOnBlack) {
    Picture picture = checkerboard(4, 3);
    for (int y = 0; y < 3; ++y) picture.set(0, y, white);
    Picture window = letterboxed(picture, 16, 6);  // the picture 8 x 6 from x = 4
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 16; ++x) {
            Rgb expected = x < 4 || x >= 12 ? black : picture.at((x - 4) / 2, y / 2);
            ASSERT_EQ(window.at(x, y), expected) << x << ", " << y;
        }
    }
}

// ---- Shown smaller than its dots ----

Picture rowOf(std::vector<std::uint8_t> reds) {
    Picture picture(static_cast<int>(reds.size()), 1);
    for (int x = 0; x < picture.width; ++x) picture.set(x, 0, {reds[x], 0, 0});
    return picture;
}

std::vector<int> redsOf(const Picture& picture, int y = 0) {
    std::vector<int> reds;
    for (int x = 0; x < picture.width; ++x) reds.push_back(picture.at(x, y).red);
    return reds;
}

TEST(ShownSmaller, EachPixelIsTheMeanOfTheDotsItCoversEdgesByTheirPart) {
    struct Case {
        std::vector<std::uint8_t> source;
        int width;
        std::vector<int> shown;
    } cases[] = {
        {{0, 150, 255}, 2, {50, 220}},    // each takes a whole pixel and half the middle one
        {{10, 20, 30, 40}, 2, {15, 35}},  // halving: pairs
        {{0, 255, 0, 255, 0, 255}, 4, {85, 85, 170, 170}},
        {{0, 0, 255, 0, 0, 0, 0}, 3, {36, 73, 0}},  // a lone dot shows in the two pixels it falls in
        {{7, 8, 9}, 3, {7, 8, 9}},                  // its own size: as it is
    };
    for (const Case& c : cases) EXPECT_EQ(redsOf(scaleToShow(rowOf(c.source), c.width, 1)), c.shown) << c.width;

    // Down as across: two lines of 40 and 200 are one of 120.
    Picture column(1, 2);
    column.set(0, 0, {40, 40, 40});
    column.set(0, 1, {200, 200, 200});
    EXPECT_EQ(scaleToShow(column, 1, 1).at(0, 0), (Rgb{120, 120, 120}));
}

TEST(ShownSmaller, NoColumnOfDotsIsLostAndAGrowingAxisStaysSharp) {
    // A single lit column anywhere in the picture's width keeps its light in the shown picture
    // (nearest scaling drops some columns entirely).
    for (int lit = 0; lit < pictureWidth; ++lit) {
        std::vector<std::uint8_t> reds(pictureWidth, 0);
        reds[lit] = 255;
        std::vector<int> shown = redsOf(scaleToShow(rowOf(reds), 320, 1));
        int light = 0;
        for (int red : shown) light += red;
        ASSERT_NEAR(light, 255.0 * 320 / pictureWidth, 1.0) << "column " << lit;
    }
    // Shrunk across and grown down: each line is the source line under its centre, averaged across.
    Picture picture(4, 2);
    for (int x = 0; x < 4; ++x) picture.set(x, 0, white), picture.set(x, 1, x % 2 ? white : black);
    Picture shown = scaleToShow(picture, 2, 5);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 2; ++x) ASSERT_EQ(shown.at(x, y), y < 2 ? white : (Rgb{128, 128, 128})) << x << ", " << y;
    EXPECT_EQ(drawnSize(picture, 2, 5), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(drawnSize(picture, 9, 1), (Rect{0, 0, 4, 1}));
    EXPECT_EQ(drawnSize(picture, 0, 0), (Rect{0, 0, 4, 2}));
}

// A display that keeps no picture scales the screen from rows drawn as they are read: any part
// of it comes out as the whole picture's, shrunk, at its own size or grown.
TEST(ShownSmaller, TheScreenScaledFromItsRowsIsThePicturesScaling) {
    Screen screen = screenOfEverything(40);
    Picture picture = renderScreen(screen, testFont(), 8);
    std::vector<std::uint8_t> row;
    DrawnRows rows = screenRows(screen, testFont(), 8, row);
    const std::pair<int, int> sizes[] = {{960, 720}, {pictureWidth, pictureHeight}, {517, 389}, {320, 240}};
    for (auto [width, height] : sizes) {
        Rect where = fitFourByThree(width, height);
        // All of it, and a cell's run, a band of rows and a corner as the window redraws them.
        const Rect sources[] = {{0, 0, pictureWidth, pictureHeight},
                                cellRect(screen, 7, 6),
                                {0, 200, pictureWidth, 32},
                                {700, 400, 56, 20}};
        for (const Rect& source : sources) {
            Rect part = shownPart(rows, where, source);
            ASSERT_EQ(part, shownPart(picture, where, source));
            Picture fromRows(width, height), fromPicture(width, height);
            scaleToShow(rows, fromRows, where, part);
            scaleToShow(picture, fromPicture, where, part);
            EXPECT_EQ(fromRows.rgba, fromPicture.rgba) << width << " x " << height << ", part at " << part.x << ", "
                                                       << part.y << " of " << part.width << " x " << part.height;
        }
    }
}

// The start screen at the sizes a window can be made, down to its smallest: every cell reads
// as its own glyph (nearest scaling read 3845 as "J045" at 480 x 360).
TEST(ShownSmaller, EveryCellOfTheStartScreenReadsAsItsOwnGlyph) {
    std::optional<Font> font = realFont();
    if (!font) GTEST_SKIP() << consoleFontPath << " is not installed or not read by this build";
    GameRun run;
    run.start();
    const Screen& screen = run.screen();
    const Frame frame = cursorHalfPeriod;  // the cursor off, the text on
    const std::pair<int, int> sizes[] = {{480, 360}, {360, 270}, {320, 240}};
    for (auto [width, height] : sizes) {
        Picture shown = letterboxed(renderScreen(screen, *font, frame), width, height);
        std::vector<std::string> misread = misreadCells(screen, *font, frame, shown, fitFourByThree(width, height));
        EXPECT_TRUE(misread.empty()) << width << " x " << height << ": " << misread.size() << " cells misread, "
                                     << misread.front();
    }
}

TEST(Icon, ACornerOfTheBoardWithTheCursorInAnOpenCell) {
    Picture icon = renderIcon(testFont());
    ASSERT_EQ(icon.width, 72);
    ASSERT_EQ(icon.height, 72);
    for (int x = 0; x < 72; ++x) EXPECT_EQ(icon.at(x, 0), black) << "the black band above";
    // Cells of 18 x 16 pixels from line 4: a digit, a black square, the open cell with the cursor.
    auto cell = [&](int row, int column) {
        CellDots dots{};
        for (int line = 0; line < 16; ++line)
            for (int dot = 0; dot < 9; ++dot)
                dots[line][dot] = icon.at((column - 1) * 18 + dot * 2, 4 + (row - 1) * 16 + line);
        return dots;
    };
    EXPECT_EQ(cell(1, 1), expectedDots(testGlyph('3'), yellow, cyan, false));
    EXPECT_EQ(cell(1, 3), filled(brown));
    CellDots cursor = filled(cyan);
    cursor[14].fill(black);
    cursor[15].fill(black);
    EXPECT_EQ(cell(3, 4), cursor);
}

// The sizes of 64 and 128: the same cells, each without its ninth dot column, and no band above or
// below; every dot of the other eight kept whole.
TEST(Icon, TheNarrowIconIsTheSameCellsWithoutTheirNinthColumn) {
    Picture wide = renderIcon(testFont()), narrow = renderNarrowIcon(testFont());
    ASSERT_EQ(narrow.width, 64);
    ASSERT_EQ(narrow.height, 64);
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            for (int line = 0; line < 16; ++line) {
                for (int x = 0; x < 16; ++x) {
                    ASSERT_EQ(narrow.at(column * 16 + x, row * 16 + line),
                              wide.at(column * 18 + x, 4 + row * 16 + line))
                        << "cell " << row << "," << column << " line " << line << " x " << x;
                }
            }
        }
    }
}

// The small sizes of the icon themes: the corner's first cells of the narrow icon, whole, on black
// around them where they do not fill the square.
TEST(Icon, TheSmallSizesAreTheFirstNarrowCellsWhole) {
    Picture narrow = renderNarrowIcon(testFont());
    struct Size {
        int size, cells, margin;
    };
    for (Size want : {Size{16, 1, 0}, Size{24, 1, 4}, Size{32, 2, 0}, Size{48, 3, 0}}) {
        SCOPED_TRACE("size " + std::to_string(want.size));
        Picture icon = renderIconOfSize(testFont(), want.size);
        ASSERT_EQ(icon.width, want.size);
        ASSERT_EQ(icon.height, want.size);
        const int inner = want.cells * 16;
        for (int y = 0; y < want.size; ++y) {
            for (int x = 0; x < want.size; ++x) {
                const int cx = x - want.margin, cy = y - want.margin;
                const bool inside = cx >= 0 && cy >= 0 && cx < inner && cy < inner;
                ASSERT_EQ(icon.at(x, y), inside ? narrow.at(cx, cy) : black) << "x " << x << " y " << y;
            }
        }
    }
    // The larger ones are the two icons scaled by whole dots.
    EXPECT_EQ(renderIconOfSize(testFont(), 128).rgba, scaleNearest(narrow, 128, 128).rgba);
    EXPECT_EQ(renderIconOfSize(testFont(), 144).rgba, scaleNearest(renderIcon(testFont()), 144, 144).rgba);
    for (int size : {0, -64, 20, 40, 100}) {
        EXPECT_FALSE(isIconSize(size)) << size;
        EXPECT_THROW(renderIconOfSize(testFont(), size), std::invalid_argument) << size;
    }
}

// The SVG drawn back dot by dot from its paths (each run "M x y h n v1 h-n z" in its path's fill)
// is the picture, every dot in its colour and none drawn twice.
TEST(Icon, TheSvgHoldsEveryDotOfThePictureOnce) {
    Picture icon = renderNarrowIcon(testFont());
    std::string svg = svgOfPicture(icon);
    EXPECT_NE(svg.find("width=\"64\" height=\"64\" viewBox=\"0 0 64 64\""), std::string::npos) << svg.substr(0, 300);
    Picture drawn(64, 64);
    std::vector<int> times(64 * 64);
    const std::regex path(R"re(<path fill="#([0-9a-f]{6})" d="([^"]*)"/>)re"),
        run(R"(M(\d+) (\d+)h(\d+)v1h-(\d+)z)");
    int paths = 0;
    for (std::sregex_iterator p(svg.begin(), svg.end(), path), end; p != end; ++p, ++paths) {
        unsigned long colour = std::stoul((*p)[1].str(), nullptr, 16);
        Rgb rgb{static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
                static_cast<std::uint8_t>(colour)};
        std::string d = (*p)[2].str();
        EXPECT_EQ(std::regex_replace(d, run, ""), "") << "only runs in the path";
        for (std::sregex_iterator r(d.begin(), d.end(), run); r != end; ++r) {
            int x = std::stoi((*r)[1].str()), y = std::stoi((*r)[2].str()), n = std::stoi((*r)[3].str());
            ASSERT_EQ((*r)[4].str(), (*r)[3].str());
            ASSERT_TRUE(y < 64 && x + n <= 64) << r->str();
            for (int i = x; i < x + n; ++i) {
                drawn.set(i, y, rgb);
                ++times[static_cast<std::size_t>(y) * 64 + i];
            }
        }
    }
    EXPECT_EQ(paths, 4) << "one path a colour: black, cyan, yellow and brown";
    EXPECT_EQ(drawn.rgba, icon.rgba);
    EXPECT_TRUE(std::all_of(times.begin(), times.end(), [](int t) { return t == 1; }));
}

// ---- The game's own start screen with the console font ----

TEST(StartScreen, ThePictureOfTheFirstWaitForAKey) {
    std::optional<Font> font = realFont();
    if (!font) GTEST_SKIP() << consoleFontPath << " is not installed or not read by this build";
    GameRun run;
    run.start();
    const Screen& screen = run.screen();
    ASSERT_EQ(screen.width, 40);
    Picture picture = renderScreen(screen, *font, 0);

    // The title, bright white on black.
    std::string title = "NUMBER CROSSWORD PUZZLE";
    for (int i = 0; i < static_cast<int>(title.size()); ++i) {
        EXPECT_EQ(dotsOf(picture, 40, 1, 9 + i), expectedDots(font->glyph(title[i]), white, black, false)) << title[i];
    }
    // The first black square of the table (column 5, row 1 of the grid) and an open white cell.
    EXPECT_EQ(dotsOf(picture, 40, 4, 30), filled(brown));
    int openRow = 0, digitRow = 0, digitColumn = 0;
    for (int row = 4; row <= 18; ++row) {
        for (int column = 26; column <= 40; ++column) {
            const Cell& cell = screen.at(row, column);
            if (cell.background == 3 && cell.character == ' ' && !openRow && row != screen.cursorRow) openRow = row;
            if (cell.background == 3 && cell.character != ' ') digitRow = row, digitColumn = column;
        }
    }
    ASSERT_TRUE(openRow && digitRow) << "an open cell and a starter digit on the board";
    for (int column = 26; column <= 40; ++column) {
        if (screen.at(openRow, column).background == 3 && screen.at(openRow, column).character == ' ') {
            EXPECT_EQ(dotsOf(picture, 40, openRow, column), filled(cyan)) << openRow << ", " << column;
        }
    }
    const Cell& digit = screen.at(digitRow, digitColumn);
    EXPECT_EQ(dotsOf(picture, 40, digitRow, digitColumn),
              expectedDots(font->glyph(digit.character), yellow, cyan, false));
    // The border of colour 0.
    EXPECT_EQ(picture.at(0, 0), black);
    EXPECT_EQ(picture.at(pictureWidth - 1, pictureHeight - 1), black);
}

}  // namespace
}  // namespace numcross::testing
