// SPDX-License-Identifier: MIT
#include "web/browser.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/cp437.h"
#include "devices/page_keys.h"
#include "numberlist/slots.h"
#include "puzzle/board_view.h"
#include "render/blink.h"
#include "render/renderer.h"

namespace numcross {

// The page's functions (src/web/library.js).
extern "C" {
void numcross_page_layout(const int* values, int count);
void numcross_page_show_cells(const std::uint8_t* cells, int rows, int columns, int width, int cursorRow,
                              int cursorColumn, int cursorVisible);
void numcross_page_picture(int variant, const std::uint8_t* rgba, int width, int height, const int* changed,
                           int changes);
void numcross_page_shown_size(int* size);
void numcross_page_draws_again();
void numcross_page_blink_areas(const int* areas, int count);
void numcross_page_show_pictures(int cursorBlinks, int textBlinks, int cursorHalf, int textHalf, int framesPerSecond);
void numcross_page_takes_keys(char* buffer, int size);
int numcross_page_next_key(char* buffer, int size);
int numcross_page_has_key();
void numcross_page_wait(double milliseconds);
void numcross_page_start_tune(const int* frequencies, const double* seconds, int count);
void numcross_page_stop_tune();
void numcross_page_printout(const char* name, const std::uint8_t* bytes, int length, const char* lines);
int numcross_page_font_size();
void numcross_page_font_copy(std::uint8_t* to);
void numcross_page_cannot_load(const char* what);
}

namespace {

// A key's name as the page's keyboard events give it; the longest is "Pointer 999999 999999".
char keyName[32];

// The pictures a screen can show, by the frame that shows each: both on, cursor off, blinking
// text off, both off. The page picks one by the same frame count.
constexpr std::array<Frame, 4> variantFrames{0, cursorHalfPeriod, textHalfPeriod, cursorHalfPeriod + textHalfPeriod};
static_assert(cursorHalfPeriod < textHalfPeriod && textHalfPeriod % (2 * cursorHalfPeriod) == 0);

// What the page shows, kept after the game has ended too, so that it can be drawn again at
// whatever size the page comes to show it. Each picture the screen has as it blinks is kept with
// the screen it was drawn from, so that a new screen redraws only the cells that look different.
struct Variant {
    std::optional<Screen> drawn;  // the screen the picture shows; none: it has to be drawn whole
    Picture picture;              // the screen's dots
    Picture scaled;               // averaged to the size they are shown at, where that is smaller
};
struct Shown {
    Font font;
    Screen screen;
    std::array<Variant, 4> variants;
    int width = 0, height = 0;  // the size the pictures are drawn at
};
std::optional<Shown> shown;

bool anyTextBlinks(const Screen& screen) {
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= screen.width; ++column)
            if (blinks(screen.at(row, column).foreground)) return true;
    return false;
}

// The printout's lines as text for a page, as a printer file ending .txt has them.
std::string printoutLines(std::string_view bytes) {
    std::string lines;
    for (char c : bytes) appendPrintoutText(lines, static_cast<unsigned char>(c));
    return lines;
}

// Redraws one picture of the shown screen as it blinks, as little of it as has changed since it
// was last drawn, and gives the rectangles of the drawn size that changed (all of it when it is
// drawn whole): runs of cells along a row, drawn first and then scaled, as a pixel may take two rows.
std::vector<int> redraw(Shown& s, Variant& v, Frame frame, bool whole) {
    const Screen& screen = s.screen;
    bool scaled = s.width != pictureWidth || s.height != pictureHeight;
    Rect where{0, 0, s.width, s.height};
    whole = whole || !v.drawn || v.drawn->width != screen.width || v.drawn->border != screen.border;
    std::vector<int> changed;
    if (whole) {
        renderScreen(screen, s.font, frame, v.picture);
        if (scaled) {
            if (v.scaled.width != s.width || v.scaled.height != s.height) v.scaled = Picture(s.width, s.height);
            scaleToShow(v.picture, v.scaled);
        }
        changed = {0, 0, s.width, s.height};
    } else {
        for (Rect run : redrawChangedCells(*v.drawn, frame, screen, frame, s.font, v.picture)) {
            if (scaled) {
                run = shownPart(v.picture, where, run);
                scaleToShow(v.picture, v.scaled, where, run);
            }
            changed.insert(changed.end(), {run.x, run.y, run.width, run.height});
        }
    }
    v.drawn = screen;
    return changed;
}

// Every picture the shown screen has as it blinks, at the size the page shows it: a browser's
// own scaling, smooth or not, loses rows and columns of dots where it shrinks, so the pictures
// come averaged to that size, and the browser only ever stretches them. The page shows the first
// whole and of the others only the areas that blink, which it is told of first; of the first it
// is told which parts changed, and copies only those. A picture the screen does not have now
// (no cursor, nothing blinking) is drawn whole when it has one again.
void drawPictures(Shown& s, bool whole) {
    int size[2] = {0, 0};
    numcross_page_shown_size(size);
    bool cursorBlinks = s.screen.cursorVisible;
    bool textBlinks = anyTextBlinks(s.screen);
    Picture dots;  // the size of the screen's dots, for drawnSize
    dots.width = pictureWidth, dots.height = pictureHeight;
    Rect drawn = drawnSize(dots, size[0], size[1]);
    whole = whole || drawn.width != s.width || drawn.height != s.height;
    s.width = drawn.width, s.height = drawn.height;
    std::vector<int> areas;
    for (const BlinkArea& area : blinkAreas(s.screen, drawn.width, drawn.height))
        areas.insert(areas.end(), {area.rect.x, area.rect.y, area.rect.width, area.rect.height, area.cursor, area.text});
    numcross_page_blink_areas(areas.data(), static_cast<int>(areas.size() / 6));
    for (int variant = 0; variant < 4; ++variant) {
        Variant& v = s.variants[variant];
        bool cursorOff = variant & 1, textOff = variant & 2;
        if ((cursorOff && !cursorBlinks) || (textOff && !textBlinks)) {
            v.drawn.reset();
            continue;
        }
        std::vector<int> changed = redraw(s, v, variantFrames[variant], whole);
        const Picture& picture = s.width == pictureWidth && s.height == pictureHeight ? v.picture : v.scaled;
        numcross_page_picture(variant, picture.rgba.data(), picture.width, picture.height, changed.data(),
                              static_cast<int>(changed.size() / 4));
    }
}

}  // namespace

// The page calls this when the size it shows the screen at changes (a resize, a zoom).
extern "C" EMSCRIPTEN_KEEPALIVE void numcrossDrawAgain() {
    if (shown) drawPictures(*shown, true);
}

// The page reads the screen too (its words for a screen reader, the label under a press, the
// magnified view), with the layout the game draws it in: the picture's geometry in its dots, the
// grids' places and the number list's columns, in the order library.js reads them.
BrowserScreen::BrowserScreen(Font font) : font_(std::move(font)) {
    std::vector<int> layout{pictureWidth,
                            pictureHeight,
                            borderDots,
                            borderLines,
                            textDots,
                            cellLines,
                            theBoard.originRow(),
                            theBoard.originCol(),
                            solutionGrid.originRow(),
                            solutionGrid.originCol(),
                            gridSize,
                            panelTopRow};
    for (const PanelColumn& column : PanelColumns)
        layout.insert(layout.end(), {column.firstEntry, column.lastEntry, column.fieldColumn,
                                     static_cast<int>(std::string_view(column.format).size()), column.cursorColumn});
    numcross_page_layout(layout.data(), static_cast<int>(layout.size()));
}

void BrowserScreen::show(const Screen& screen) {
    std::array<std::uint8_t, Screen::rows * Screen::maxColumns * 3> cells{};
    for (int row = 1; row <= Screen::rows; ++row)
        for (int column = 1; column <= Screen::maxColumns; ++column) {
            const Cell& cell = screen.at(row, column);
            std::uint8_t* at = &cells[((row - 1) * Screen::maxColumns + column - 1) * 3];
            at[0] = cell.character, at[1] = cell.foreground, at[2] = cell.background;
        }
    numcross_page_show_cells(cells.data(), Screen::rows, Screen::maxColumns, screen.width, screen.cursorRow,
                             screen.cursorColumn, screen.cursorVisible);

    if (!shown) {
        shown.emplace(Shown{font_, screen, {}});
        numcross_page_draws_again();
    } else {
        shown->screen = screen;
    }
    drawPictures(*shown, false);
    bool cursorBlinks = screen.cursorVisible;
    bool textBlinks = anyTextBlinks(screen);
    numcross_page_show_pictures(cursorBlinks, textBlinks, static_cast<int>(cursorHalfPeriod),
                                static_cast<int>(textHalfPeriod), framesPerSecond);
}

void BrowserPrinter::finishPrintout() {
    if (bytes_.empty()) return;
    numcross_page_printout(fileName_.c_str(), reinterpret_cast<const std::uint8_t*>(bytes_.data()),
                           static_cast<int>(bytes_.size()), printoutLines(bytes_).c_str());
    bytes_.clear();
}

// The page asks whether the game takes a key before it keeps it from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int numcrossTakesKey() { return pageKey(keyName).has_value() ? 1 : 0; }

BrowserKeyboard::BrowserKeyboard(Clock& clock, BrowserPrinter& printer) : clock_(clock), printer_(printer) {
    numcross_page_takes_keys(keyName, sizeof keyName);
}

std::optional<RawKey> BrowserKeyboard::read() {
    if (!waited_) return std::nullopt;
    for (;;) {
        int length = numcross_page_next_key(keyName, sizeof keyName);
        if (length < 0) return escapes_.expire(clock_.now());
        if (length >= static_cast<int>(sizeof keyName)) continue;  // no key of the game's is that long
        // A click or tap, on the cell of the screen shown now; on the border it is nothing.
        if (auto pointer = pagePointer(keyName)) {
            if (!shown) continue;
            if (auto click = clickOnPicture(pointer->across, pointer->down, shown->screen.width)) return click;
            continue;
        }
        std::optional<RawKey> key = pageKey(keyName);
        if (!key) continue;
        if (auto folded = escapes_.fold(*key, clock_.now())) return folded;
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
    if (numcross_page_has_key()) return;
    numcross_page_wait(milliseconds);
}

void BrowserTone::start(const std::vector<Sound>& sounds) {
    std::vector<int> frequencies;
    std::vector<double> seconds;
    for (const Sound& sound : sounds) {
        frequencies.push_back(sound.frequency);
        seconds.push_back(sound.seconds);
    }
    numcross_page_start_tune(frequencies.data(), seconds.data(), static_cast<int>(sounds.size()));
}

void BrowserTone::stop() { numcross_page_stop_tune(); }

Font pageFont() {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(numcross_page_font_size()));
    numcross_page_font_copy(bytes.data());
    return Font::fromBytes(bytes);
}

void pageCannotLoad(const char* what) { numcross_page_cannot_load(what); }

}  // namespace numcross
