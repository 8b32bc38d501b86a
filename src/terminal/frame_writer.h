// SPDX-License-Identifier: MIT
// What to send a terminal to turn the frame it shows into the next one: only the cells that
// changed, reached by the shortest move, with colours set only where they differ from the
// terminal's. Works from a description of the terminal, so it needs no terminal library.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/text_frame.h"

namespace numcross {

// What the writer needs to know of a terminal; the strings are its own control sequences, empty
// where it has none. Rows and columns are 0-based.
struct TerminalTraits {
    int colors = 8;            // 8: the bright foregrounds are the base colours in bold
    bool directColor = false;  // the palette's own colours as 24-bit SGR
    bool unicode = true;       // glyphs as UTF-8; otherwise ASCII, line drawing and '?'
    bool monochrome = false;   // no colours: each colour drawn with attributes (monochromeLook)
    bool backColorErase = false;
    bool autoMargins = true;
    bool eatNewlineGlitch = true;  // writing the last column does not wrap at once

    std::function<std::string(int row, int column)> cursorAddress;  // must be given
    std::function<std::string(int column)> columnAddress;
    std::function<std::string(int count)> cursorRight;
    std::string carriageReturn;
    std::string cursorLeft;
    std::string clearScreen;  // blanks every cell and homes the cursor; must be given
    std::string hideCursor;
    std::string showCursor;
    std::string enterLineDrawing;
    std::string exitLineDrawing;
    std::string lineDrawingChars;  // pairs of a VT100 line-drawing character and the terminal's own
};

// The SGR parameters for a PC colour as a foreground or as a background on such a terminal.
std::string foregroundCode(int pcColor, const TerminalTraits& traits);
std::string backgroundCode(int pcColor, const TerminalTraits& traits);

// How a terminal without colours draws a PC foreground on a background: the white cells of the
// board (on cyan) in reverse video and its black squares (on brown) as they are; the bright colours
// (white, yellow) in bold, red in bold and underlined, magenta underlined; blinking as blinking. A glyph in
// the colour of its background stays unseen, as a blank.
struct MonochromeLook {
    bool bold = false;
    bool underline = false;
    bool blink = false;
    bool reverse = false;
    bool hidden = false;
    bool operator==(const MonochromeLook&) const = default;
};
MonochromeLook monochromeLook(int pcForeground, int pcBackground, bool blink);

class FrameWriter {
public:
    explicit FrameWriter(TerminalTraits traits);

    // The bytes that make the terminal show the frame, appended to out; the first frame, and one
    // of another size, clears the terminal first. The attributes stay as the last cell left them.
    void draw(const TextFrame& next, std::string& out);
    std::string draw(const TextFrame& next) {
        std::string out;
        draw(next, out);
        return out;
    }
    // The terminal may show anything now (it was resized, or the game had left it): the next frame
    // is drawn whole.
    void forget();
    // Plain attributes and the usual character set, for whoever has the terminal next.
    std::string release();

private:
    struct Pen {
        std::uint8_t foreground = 7;
        std::uint8_t background = 0;
        bool blink = false;
        bool operator==(const Pen&) const = default;
    };
    struct Glyph {
        char bytes[4] = {};
        std::uint8_t length = 0;
        bool lineDrawing = false;
        std::string_view text() const { return {bytes, length}; }
    };
    // An SGR parameter list of a colour, worked out once for each colour.
    struct Code {
        char text[16] = {};
        std::uint8_t length = 0;
        std::string_view view() const { return {text, length}; }
    };

    // Written into the caller's glyph: one returned whole, just built byte by byte, would be
    // loaded back at once, a stall at each of the thousands of cells of a frame.
    void glyphFor(char32_t glyph, Glyph& out) const;
    bool bold(const Pen& pen) const;
    void setPen(std::string& out, const Pen& pen);
    void setLineDrawing(std::string& out, bool on);
    void moveTo(std::string& out, FramePosition target);
    // Into out (room for 4 bytes a cell); false where they cannot be typed so.
    bool retyped(int row, int from, int to, std::string& out) const;
    void write(std::string& out, int row, int column, const FrameCell& cell);
    // The changed cells of a held row from one column on that the cursor, the pen and the
    // character set suit as they are, typed one byte each: the column where they end.
    int typedOn(std::string& out, const FrameCell* cells, int row, int from, int to);

    TerminalTraits traits_;
    std::array<Code, 16> foregroundCodes_;
    std::array<Code, 8> backgroundCodes_;
    // Two foregrounds of the same class have the same code (on 8 colours, a bright one and its base).
    std::array<std::uint8_t, 16> foregroundClasses_{};
    TextFrame shown_;  // a cell of background unknownBackground may show anything
    bool known_ = false;
    std::optional<FramePosition> at_;  // the terminal's cursor, where it is known
    std::optional<Pen> pen_;
    bool lineDrawing_ = false;  // a terminal starts in its usual character set, and is left in it
    std::optional<bool> cursorShown_;
};

}  // namespace numcross
