#include "platform/browser.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "base/cp437.h"
#include "render/blink.h"
#include "render/renderer.h"

namespace numcross {

namespace {

// clang-format off
EM_JS(void, pageShowCells, (const std::uint8_t* cells, int width, int cursorRow, int cursorColumn, int cursorVisible), {
    NumcrossPage.showCells(HEAPU8.slice(cells, cells + 25 * 80 * 3), width, cursorRow, cursorColumn, cursorVisible);
});
EM_JS(void, pagePicture, (int variant, const std::uint8_t* rgba, int width, int height), {
    NumcrossPage.picture(variant, HEAPU8.subarray(rgba, rgba + width * height * 4), width, height);
});
EM_JS(void, pageShownSize, (int* size), {
    const shown = NumcrossPage.shownSize();
    HEAP32[size >> 2] = shown.width;
    HEAP32[(size >> 2) + 1] = shown.height;
});
EM_JS(void, pageDrawsAgainWith, (), { NumcrossPage.drawAgainWith(() => Module._numcrossDrawAgain()); });
EM_JS(void, pageShowPictures, (int cursorBlinks, int textBlinks, int cursorHalf, int textHalf, int framesPerSecond), {
    NumcrossPage.showPictures(cursorBlinks, textBlinks, cursorHalf, textHalf, framesPerSecond);
});
EM_JS(int, pageNextKey, (), { return NumcrossPage.nextKey(); });
EM_JS(int, pageHasKey, (), { return NumcrossPage.hasKey(); });
EM_ASYNC_JS(void, pageWait, (double milliseconds), { await NumcrossPage.wait(milliseconds); });
EM_JS(void, pageStartTune, (const int* frequencies, const double* seconds, int count), {
    NumcrossPage.startTune(HEAP32.slice(frequencies >> 2, (frequencies >> 2) + count),
                           HEAPF64.slice(seconds >> 3, (seconds >> 3) + count));
});
EM_JS(void, pageStopTune, (), { NumcrossPage.stopTune(); });
EM_JS(void, pagePrintout, (const char* name, const std::uint8_t* bytes, int length, const char* lines), {
    NumcrossPage.printout(UTF8ToString(name), HEAPU8.slice(bytes, bytes + length), UTF8ToString(lines));
});
EM_JS(int, pageFontSize, (), { return NumcrossPage.font.length; });
EM_JS(void, pageFontCopy, (std::uint8_t* to), { HEAPU8.set(NumcrossPage.font, to); });
EM_JS(void, pageCannotLoadWhat, (const char* what), { NumcrossPage.cannotLoad(UTF8ToString(what)); });
// clang-format on

// The pictures a screen can show, by the frame that shows each: both on, cursor off, blinking
// text off, both off. The page picks one by the same frame count.
constexpr std::array<Frame, 4> variantFrames{0, cursorHalfPeriod, textHalfPeriod, cursorHalfPeriod + textHalfPeriod};
static_assert(cursorHalfPeriod < textHalfPeriod && textHalfPeriod % (2 * cursorHalfPeriod) == 0);

// What the page shows, kept after the game has ended too, so that it can be drawn again at
// whatever size the page comes to show it.
struct Shown {
    Font font;
    Screen screen;
    Picture picture;  // the screen's dots
    Picture scaled;   // averaged to the size they are shown at, where that is smaller
};
std::optional<Shown> shown;

bool anyTextBlinks(const Screen& screen) {
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= screen.width; ++column)
            if (blinks(screen.at(row, column).foreground)) return true;
    return false;
}

// The printout's lines as text for a page: CR LF ends a line, the rest is code page 437.
std::string printoutLines(std::string_view bytes) {
    std::string lines;
    for (std::size_t at = 0; at < bytes.size();) {
        std::size_t end = bytes.find("\r\n", at);
        if (end == std::string_view::npos) end = bytes.size();
        lines += cp437ToUtf8(bytes.substr(at, end - at)) + "\n";
        at = end + 2;
    }
    return lines;
}

// Every picture the shown screen has as it blinks, at the size the page shows it: a browser's
// own scaling, smooth or not, loses rows and columns of dots where it shrinks, so the pictures
// come averaged to that size, and the browser only ever stretches them.
void drawPictures(Shown& s) {
    int size[2] = {0, 0};
    pageShownSize(size);
    bool cursorBlinks = s.screen.cursorVisible;
    bool textBlinks = anyTextBlinks(s.screen);
    for (int variant = 0; variant < 4; ++variant) {
        bool cursorOff = variant & 1, textOff = variant & 2;
        if ((cursorOff && !cursorBlinks) || (textOff && !textBlinks)) continue;
        renderScreen(s.screen, s.font, variantFrames[variant], s.picture);
        const Picture& picture = drawnToShow(s.picture, size[0], size[1], s.scaled);
        pagePicture(variant, picture.rgba.data(), picture.width, picture.height);
    }
}

}  // namespace

// The page calls this when the size it shows the screen at changes (a resize, a zoom).
extern "C" EMSCRIPTEN_KEEPALIVE void numcrossDrawAgain() {
    if (shown) drawPictures(*shown);
}

void BrowserScreen::show(const Screen& screen) {
    std::array<std::uint8_t, Screen::rows * Screen::maxColumns * 3> cells{};
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= Screen::maxColumns; ++column) {
            const Cell& cell = screen.at(row, column);
            std::uint8_t* at = &cells[((row - 1) * Screen::maxColumns + column - 1) * 3];
            at[0] = cell.character, at[1] = cell.foreground, at[2] = cell.background;
        }
    pageShowCells(cells.data(), screen.width, screen.cursorRow, screen.cursorColumn, screen.cursorVisible);

    if (!shown) {
        shown.emplace(Shown{font_, screen, {}, {}});
        pageDrawsAgainWith();
    } else {
        shown->screen = screen;
    }
    drawPictures(*shown);
    bool cursorBlinks = screen.cursorVisible;
    bool textBlinks = anyTextBlinks(screen);
    pageShowPictures(cursorBlinks, textBlinks, static_cast<int>(cursorHalfPeriod), static_cast<int>(textHalfPeriod),
                     framesPerSecond);
}

void BrowserPrinter::finishPrintout() {
    if (bytes_.empty()) return;
    pagePrintout(fileName_.c_str(), reinterpret_cast<const std::uint8_t*>(bytes_.data()),
                 static_cast<int>(bytes_.size()), printoutLines(bytes_).c_str());
    bytes_.clear();
}

std::optional<RawKey> BrowserKeyboard::read() {
    if (!waited_) return std::nullopt;
    for (;;) {
        int key = pageNextKey();
        if (key < 0) return escapes_.expire(clock_.now());
        RawKey raw{(key & 0x100) != 0, static_cast<unsigned char>(key & 0xFF)};
        if (auto folded = escapes_.fold(raw, clock_.now())) return folded;
    }
}

void BrowserKeyboard::waitUntil(double deadline) {
    waited_ = true;
    printer_.finishPrintout();
    if (auto escapeEnds = escapes_.deadline()) deadline = std::min(deadline, *escapeEnds);
    double milliseconds = -1;  // no deadline: until a key
    if (deadline != forever) {
        double now = clock_.now();
        if (deadline <= now) return;
        // A timer fires no earlier than asked, so the console finds its deadline passed on waking.
        milliseconds = std::ceil((deadline - now) * 1000);
    }
    if (pageHasKey()) return;
    pageWait(milliseconds);
}

void BrowserTone::start(const std::vector<Sound>& sounds) {
    std::vector<int> frequencies;
    std::vector<double> seconds;
    for (const Sound& sound : sounds) {
        frequencies.push_back(sound.frequency);
        seconds.push_back(sound.seconds);
    }
    pageStartTune(frequencies.data(), seconds.data(), static_cast<int>(sounds.size()));
}

void BrowserTone::stop() { pageStopTune(); }

Font pageFont() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(pageFontSize()));
    pageFontCopy(bytes.data());
    return Font::fromBytes(bytes);
}

void pageCannotLoad(const char* what) { pageCannotLoadWhat(what); }

}  // namespace numcross
