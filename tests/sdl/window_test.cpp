// SPDX-License-Identifier: MIT
// The window device on SDL's offscreen driver: keys as the PC gives them, what the window shows
// (the 4:3 picture, the border colour around it, the blink), and closing it.
#include "sdl/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "glyph_reading.h"
#include "harness.h"
#include "posix/font_file.h"
#include "render/palette.h"
#include "render/renderer.h"

namespace numcross::testing {
namespace {

// A click's window point as the screen cell under it, through the 4:3 fit, the scale and the border.
TEST(WindowClicks, ThroughTheFitTheScaleAndTheBorder) {
    struct Case {
        const char* what;
        double x, y;
        int width, height, columns;
        std::optional<RawKey> key;
    };
    // At 960 x 720 a dot is 960 / 756 pixels wide and a line 720 / 420 high.
    auto px = [](double dot) { return dot * 960 / 756; };
    auto py = [](double line) { return line * 720 / 420; };
    const Case cases[] = {
        {"the first cell", px(18.5), py(10.5), 960, 720, 40, clickAt(1, 1)},
        {"the last cell", px(18 + 720 - 0.5), py(10 + 400 - 0.5), 960, 720, 40, clickAt(25, 40)},
        {"a cell of 18 dots at 40 columns", px(18 + 18 * 25 + 1), py(10 + 16 * 3 + 1), 960, 720, 40, clickAt(4, 26)},
        {"a cell of 9 dots at 80 columns", px(18 + 18 * 25 + 1), py(10 + 16 * 3 + 1), 960, 720, 80, clickAt(4, 51)},
        {"the border at the left", px(17.5), py(100), 960, 720, 40, std::nullopt},
        {"the border at the top", px(100), py(9.5), 960, 720, 40, std::nullopt},
        {"the border at the bottom right", px(755), py(419), 960, 720, 40, std::nullopt},
        {"the black beside a wide window's picture", 100, 360, 1200, 720, 40, std::nullopt},
        {"a wide window's first cell", 120 + px(18.5), py(10.5), 1200, 720, 40, clickAt(1, 1)},
        {"a tall window's first cell", px(18.5), 40 + py(10.5), 960, 800, 40, clickAt(1, 1)},
        {"a small window", 320.0 / 756 * (18 + 18 * 39 + 9), 240.0 / 420 * (10 + 16 * 24 + 8), 320, 240, 40,
         clickAt(25, 40)},
    };
    for (const Case& c : cases) EXPECT_EQ(windowClick(c.x, c.y, c.width, c.height, c.columns), c.key) << c.what;
}

TEST(WindowKeys, AsThePcKeyboardGivesThem) {
    struct Case {
        const char* what;
        int scancode, keycode;
        unsigned modifiers;
        std::optional<RawKey> key;
    };
    const RawKey up{true, scanUp}, left{true, scanLeft}, right{true, scanRight}, down{true, scanDown};
    auto ordinary = [](char c) { return RawKey{false, static_cast<unsigned char>(c)}; };
    const Case cases[] = {
        {"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, up},
        {"left", SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, left},
        {"right", SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, right},
        {"down", SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, down},
        {"keypad 8 without Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NONE, up},
        {"keypad 4 without Num Lock", SDL_SCANCODE_KP_4, SDLK_KP_4, KMOD_NONE, left},
        {"keypad 6 without Num Lock", SDL_SCANCODE_KP_6, SDLK_KP_6, KMOD_NONE, right},
        {"keypad 2 without Num Lock", SDL_SCANCODE_KP_2, SDLK_KP_2, KMOD_NONE, down},
        {"keypad 5 without Num Lock", SDL_SCANCODE_KP_5, SDLK_KP_5, KMOD_NONE, std::nullopt},
        {"keypad 8 with Num Lock", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, ordinary('8')},
        {"keypad 0 with Num Lock", SDL_SCANCODE_KP_0, SDLK_KP_0, KMOD_NUM, ordinary('0')},
        {"F1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, functionKey(1)},
        {"F5", SDL_SCANCODE_F5, SDLK_F5, KMOD_NONE, functionKey(5)},
        {"F10", SDL_SCANCODE_F10, SDLK_F10, KMOD_NONE, functionKey(10)},
        {"F11", SDL_SCANCODE_F11, SDLK_F11, KMOD_NONE, std::nullopt},
        {"n", SDL_SCANCODE_N, SDLK_n, KMOD_NONE, ordinary('n')},
        {"shift a", SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT, ordinary('A')},
        {"caps lock d", SDL_SCANCODE_D, SDLK_d, KMOD_CAPS, ordinary('D')},
        {"shift with caps lock", SDL_SCANCODE_D, SDLK_d, KMOD_CAPS | KMOD_RSHIFT, ordinary('d')},
        {"a letter where the layout puts it", SDL_SCANCODE_Q, SDLK_a, KMOD_NONE, ordinary('a')},
        {"a digit", SDL_SCANCODE_9, SDLK_9, KMOD_NONE, ordinary('9')},
        {"Escape, for folding", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, escapeKey},
        {"Return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, std::nullopt},
        {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(windowKey(c.scancode, c.keycode, c.modifiers), c.key) << c.what;
}

class SetClock : public Clock {
public:
    TimeOfDay timeOfDay() override { return {}; }
    double now() override { return now_; }
    double now_ = 100;
};

// Every glyph but the blank is a solid 8 x 16 block, so a cell's middle shows its foreground.
Font blockFont() {
    std::vector<std::uint8_t> bytes{0x36, 0x04, 0x00, Font::glyphHeight};
    for (int c = 0; c < 256; ++c)
        for (int line = 0; line < Font::glyphHeight; ++line) bytes.push_back(c == ' ' ? 0x00 : 0xFF);
    return Font::fromBytes(bytes);
}

class WindowTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

    SetClock clock;
    Window window{clock, blockFont(), functionKey(9), true};

    // The middle of a 40-column cell's glyph, in the window's default size.
    static std::pair<int, int> middleOf(int row, int column) {
        double x = borderDots + (column - 1) * 2 * cellDots + 8, y = borderLines + (row - 1) * cellLines + 8;
        return {static_cast<int>(x * defaultWindowWidth / pictureWidth),
                static_cast<int>(y * defaultWindowHeight / pictureHeight)};
    }
    Rgb shownAt(int row, int column) {
        auto [x, y] = middleOf(row, column);
        return window.shownPicture().at(x, y);
    }

    static void press(SDL_Scancode scancode, SDL_Keycode keycode) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = keycode;
        SDL_PushEvent(&event);
    }
    std::vector<RawKey> readAll() {
        std::vector<RawKey> keys;
        while (auto key = window.read()) keys.push_back(*key);
        return keys;
    }
};

Screen boardCorner() {
    Screen screen;
    screen.width = 40;
    screen.border = 1;
    screen.at(4, 26) = {' ', 15, 14};  // a black square: background 14 shows brown
    screen.at(4, 27) = {'4', 14, 3};   // a placed digit
    screen.at(1, 9) = {'N', 15, 0};    // the title
    screen.at(5, 27) = {' ', 0, 3};    // an open cell
    return screen;
}

TEST_F(WindowTest, TheScreenFillsTheWindowAtFourByThreeInThePalettesColours) {
    window.show(boardCorner());
    Picture shown = window.shownPicture();
    ASSERT_EQ(shown.width, defaultWindowWidth);
    ASSERT_EQ(shown.height, defaultWindowHeight);
    EXPECT_EQ(shownAt(4, 26), (Rgb{0xAA, 0x55, 0x00}));
    EXPECT_EQ(shownAt(4, 27), (Rgb{0xFF, 0xFF, 0x55}));
    EXPECT_EQ(shownAt(1, 9), (Rgb{0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(shownAt(5, 27), (Rgb{0x00, 0xAA, 0xAA}));
    EXPECT_EQ(shown.at(2, 2), (Rgb{0x00, 0x00, 0xAA}));  // the border, blue here
    EXPECT_EQ(shown.at(defaultWindowWidth - 3, defaultWindowHeight - 3), (Rgb{0x00, 0x00, 0xAA}));
}

TEST_F(WindowTest, TheCursorBlinksWithTheFramesAndOnlyThen) {
    Screen screen = boardCorner();
    screen.cursorVisible = true;
    screen.cursorRow = 5;
    screen.cursorColumn = 27;  // an open cell: black underline on cyan
    window.show(screen);
    auto [x, y] = middleOf(5, 27);
    int underline = (borderLines + 5 * cellLines - 1) * defaultWindowHeight / pictureHeight;
    EXPECT_EQ(window.shownPicture().at(x, underline), (Rgb{0x00, 0x00, 0x00}));
    EXPECT_EQ(window.shownPicture().at(x, y), (Rgb{0x00, 0xAA, 0xAA}));

    window.waitUntil(clock.now_);  // the window system's own events: shown, exposed
    int before = window.presents();
    clock.now_ += 0.5 / framesPerSecond;  // still frame 0: nothing to draw
    window.waitUntil(clock.now_);
    EXPECT_EQ(window.presents(), before);
    clock.now_ += 8.0 / framesPerSecond;  // frame 8: the cursor is off
    window.waitUntil(clock.now_);
    EXPECT_EQ(window.presents(), before + 1);
    EXPECT_EQ(window.shownPicture().at(x, underline), (Rgb{0x00, 0xAA, 0xAA}));
    clock.now_ += 8.0 / framesPerSecond;
    window.waitUntil(clock.now_);
    EXPECT_EQ(window.shownPicture().at(x, underline), (Rgb{0x00, 0x00, 0x00}));
}

// F11 and Alt+Enter are the window's own: full screen and back, the picture at 4:3 in it. A bare
// X server or the offscreen driver has no window manager, so what SDL reports of the window is
// what is checked.
TEST_F(WindowTest, FullScreenAndBackByItsOwnKeysThatTheGameNeverSees) {
    window.show(boardCorner());
    SDL_Window* sdlWindow = SDL_GetWindowFromID(1);
    ASSERT_NE(sdlWindow, nullptr);
    SDL_Rect desktop{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &desktop), 0);
    auto shown = [&] {
        int width = 0, height = 0;
        SDL_GetWindowSize(sdlWindow, &width, &height);
        return std::pair{width, height};
    };
    auto altEnter = [] {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        event.key.keysym.sym = SDLK_RETURN;
        event.key.keysym.mod = KMOD_LALT;
        SDL_PushEvent(&event);
    };
    press(SDL_SCANCODE_F11, SDLK_F11);
    EXPECT_TRUE(readAll().empty());
    EXPECT_NE(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
    EXPECT_EQ(shown(), (std::pair{desktop.w, desktop.h}));
    Picture full = window.shownPicture();
    ASSERT_EQ(full.width, desktop.w);
    Rect where = fitFourByThree(full.width, full.height);
    EXPECT_EQ(where.width * 3, where.height * 4);
    EXPECT_EQ(full.at(where.x + where.width / 2, where.y + 1), (Rgb{0x00, 0x00, 0xAA}));  // the border, in its place

    altEnter();
    EXPECT_TRUE(readAll().empty());
    EXPECT_EQ(SDL_GetWindowFlags(sdlWindow) & SDL_WINDOW_FULLSCREEN, 0u);
    EXPECT_EQ(shown(), (std::pair{defaultWindowWidth, defaultWindowHeight}));
    EXPECT_EQ(shownAt(4, 27), (Rgb{0xFF, 0xFF, 0x55}));
    press(SDL_SCANCODE_F10, SDLK_F10);  // the game's keys are still the game's
    EXPECT_EQ(readAll(), std::vector<RawKey>{functionKey(10)});
}

// A double click is one click: its second press gives no key.
TEST_F(WindowTest, TheSecondPressOfADoubleClickIsNoClick) {
    window.show(boardCorner());
    auto pressAt = [](int row, int column, int clicks) {
        auto [x, y] = middleOf(row, column);
        SDL_Event event{};
        event.type = SDL_MOUSEBUTTONDOWN;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.clicks = static_cast<Uint8>(clicks);
        event.button.x = x;
        event.button.y = y;
        SDL_PushEvent(&event);
    };
    pressAt(5, 27, 1);
    pressAt(5, 27, 2);
    pressAt(5, 27, 3);
    pressAt(6, 27, 1);
    EXPECT_EQ(readAll(), (std::vector<RawKey>{clickAt(5, 27), clickAt(6, 27)}));
}

// The title: a notice after the status for a few seconds, kept through changes of the status.
TEST_F(WindowTest, TheTitlesNoticeStaysItsTimeThroughChangesOfTheStatus) {
    window.setTitle("numcross \u2014 0 of 77 placed", "");
    EXPECT_EQ(window.title(), "numcross \u2014 0 of 77 placed");
    window.setTitle("numcross \u2014 0 of 77 placed", "printed to ~/numcross.prn");
    EXPECT_EQ(window.title(), "numcross \u2014 0 of 77 placed \u2014 printed to ~/numcross.prn");
    clock.now_ += 3;
    window.setTitle("numcross \u2014 1 of 77 placed", "");
    window.waitUntil(clock.now_);
    EXPECT_EQ(window.title(), "numcross \u2014 1 of 77 placed \u2014 printed to ~/numcross.prn");
    clock.now_ += 3;
    window.waitUntil(clock.now_);
    EXPECT_EQ(window.title(), "numcross \u2014 1 of 77 placed");
}

// Dots that differ from glyph to glyph and line to line, so that a cell drawn in the wrong place
// or from the wrong phase shows.
Font patternFont() {
    std::vector<std::uint8_t> bytes{0x36, 0x04, 0x00, Font::glyphHeight};
    for (int c = 0; c < 256; ++c)
        for (int line = 0; line < Font::glyphHeight; ++line)
            bytes.push_back(c == ' ' ? 0x00 : static_cast<std::uint8_t>(c * 37 + line * 11 + 1));
    return Font::fromBytes(bytes);
}

// What the window should show: the whole screen rendered at this frame and scaled into the 4:3
// rectangle, the border colour around it. Its differences from the shown picture, by cell.
std::vector<std::string> cellsUnlikeAFullRender(const Picture& shown, const Screen& screen, const Font& font,
                                                Frame frame) {
    Picture expected(shown.width, shown.height);
    for (int y = 0; y < expected.height; ++y)
        for (int x = 0; x < expected.width; ++x) expected.set(x, y, textPalette[screen.border & 15]);
    Rect where = fitFourByThree(shown.width, shown.height);
    Picture scaled = scaleToShow(renderScreen(screen, font, frame), where.width, where.height);
    for (int y = 0; y < where.height; ++y)
        for (int x = 0; x < where.width; ++x) expected.set(where.x + x, where.y + y, scaled.at(x, y));
    std::set<std::string> unlike;
    int cellWidth = screen.width == 40 ? 2 * cellDots : cellDots;
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            if (shown.at(x, y) == expected.at(x, y)) continue;
            int dot = (x - where.x) * pictureWidth / std::max(where.width, 1) - borderDots;
            int line = (y - where.y) * pictureHeight / std::max(where.height, 1) - borderLines;
            bool text = x >= where.x && y >= where.y && dot >= 0 && dot < textDots && line >= 0 && line < textLines;
            unlike.insert(text ? "row " + std::to_string(line / cellLines + 1) + " column " +
                                     std::to_string(dot / cellWidth + 1)
                               : "the border");
        }
    }
    return {unlike.begin(), unlike.end()};
}

// Between changes of the screen the window redraws only the cells that blink and the cursor's;
// what it shows is still the whole screen drawn afresh, at any size and after a resize.
TEST(WindowRedraw, AfterEveryBlinkEdgeAndChangeTheWindowShowsAFullRender) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Font font = patternFont();
    SetClock clock;
    Window window(clock, font, functionKey(9), true);
    Screen screen;
    screen.border = 4;
    for (int column = 1; column <= 40; ++column)
        screen.at(2, column) = {static_cast<unsigned char>('A' + column % 26), 15, 1};
    for (int column = 10; column <= 14; ++column) screen.at(3, column) = {'*', 16 + 14, 4};  // blinking, side by side
    screen.at(4, 11) = {'#', 16 + 2, 0};  // blinking, under the others
    screen.at(5, 27) = {'7', 16 + 0, 3};  // blinking, under the cursor
    screen.at(5, 28) = {'8', 16 + 15, 3};
    screen.at(25, 40) = {'Z', 16 + 12, 6};  // in the corner, beside the border
    screen.cursorVisible = true;
    screen.cursorRow = 5;
    screen.cursorColumn = 27;

    struct Case {
        int width, height, columns;
    };
    const Case cases[] = {{defaultWindowWidth, defaultWindowHeight, 40}, {517, 389, 40}, {320, 240, 80}};
    for (auto [width, height, columns] : cases) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height) + ", " + std::to_string(columns));
        screen.width = columns;
        window.setSize(width, height);
        window.show(screen);
        window.waitUntil(clock.now_);  // the window system's own events
        auto frame = [&] { return frameAt(static_cast<std::uint64_t>(std::floor((clock.now_ - 100) * 1000))); };
        for (int edge = 0; edge < 6; ++edge) {
            if (edge == 3) {  // a change of the screen between two edges: a cell, and the cursor moved
                screen.at(3, 12) = {'5', 14, 1};
                screen.at(24, 40) = {'Y', 16 + 10, 6};
                screen.cursorColumn = 41;  // past the last column: shown in the last one
                screen.cursorRow = 2;
                window.show(screen);
                EXPECT_EQ(cellsUnlikeAFullRender(window.shownPicture(), screen, font, frame()),
                          std::vector<std::string>{})
                    << "after the change at frame " << frame();
            }
            // Half a millisecond into the edge's frame, clear of rounding.
            clock.now_ = 100 + (static_cast<double>(millisecondsAt(*nextBlinkEdge(screen, frame()))) + 0.5) / 1000;
            int before = window.presents();
            window.waitUntil(clock.now_);
            EXPECT_EQ(window.presents(), before + 1);
            EXPECT_EQ(cellsUnlikeAFullRender(window.shownPicture(), screen, font, frame()), std::vector<std::string>{})
                << "at frame " << frame();
        }
        screen.at(3, 12) = {'*', 16 + 14, 4};
        screen.at(24, 40) = {};
        screen.cursorRow = 5;
        screen.cursorColumn = 27;
    }
}

TEST_F(WindowTest, KeysAreQueuedAndEscapeThenADigitIsAFunctionKey) {
    window.show(boardCorner());
    press(SDL_SCANCODE_N, SDLK_n);
    press(SDL_SCANCODE_KP_6, SDLK_KP_6);
    press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    press(SDL_SCANCODE_5, SDLK_5);
    press(SDL_SCANCODE_F9, SDLK_F9);
    window.waitUntil(forever);  // returns: keys are there
    EXPECT_EQ(readAll(), (std::vector<RawKey>{{false, 'n'}, {true, scanRight}, functionKey(5), functionKey(9)}));
    EXPECT_FALSE(window.closeRequested());
}

TEST_F(WindowTest, AnEscapeThatNoKeyFollowsInTimeComesOutAsItself) {
    window.show(boardCorner());
    press(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    window.waitUntil(clock.now_);
    EXPECT_EQ(readAll(), std::vector<RawKey>{});
    clock.now_ += 0.6;
    window.waitUntil(forever);  // returns: the Escape is there
    EXPECT_EQ(readAll(), std::vector<RawKey>{escapeKey});
}

TEST_F(WindowTest, AClosedWindowGivesItsCloseKeyOnceAfterEveryWait) {
    window.show(boardCorner());
    press(SDL_SCANCODE_A, SDLK_a);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(readAll(), (std::vector<RawKey>{{false, 'a'}, functionKey(9)}));
    EXPECT_TRUE(window.closeRequested());
    window.waitUntil(forever);  // at once
    EXPECT_EQ(readAll(), std::vector<RawKey>{functionKey(9)});
}

// SDL's own scaling drops rows and columns of dots in a window smaller than the picture; the
// window averages the picture to its size first.
TEST(WindowShownSmaller, TheStartScreenReadsRightInTheSmallestWindows) {
    if (!std::filesystem::exists(consoleFontPath)) GTEST_SKIP() << consoleFontPath << " is not installed";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    Font font = consoleFont();
    GameRun run;
    run.start();
    const Screen& screen = run.screen();
    SetClock clock;
    Window window(clock, font, functionKey(9), true);
    clock.now_ += 8.5 / framesPerSecond;  // frame 8: the cursor off, the text on
    const std::pair<int, int> sizes[] = {{480, 360}, {360, 270}, {320, 240}};
    for (auto [width, height] : sizes) {
        window.setSize(width, height);
        window.show(screen);
        Picture shown = window.shownPicture();
        ASSERT_EQ(shown.width, width);
        ASSERT_EQ(shown.height, height);
        std::vector<std::string> misread =
            misreadCells(screen, font, cursorHalfPeriod, shown, fitFourByThree(width, height));
        EXPECT_TRUE(misread.empty()) << width << " x " << height << ": " << misread.size() << " cells misread, "
                                     << misread.front();
    }
}

TEST(WindowDrivers, TheOffscreenDriverIsNoWindowForAPlayer) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SetClock clock;
    EXPECT_THROW(Window(clock, blockFont(), functionKey(9)), WindowError);
}

}  // namespace
}  // namespace numcross::testing
