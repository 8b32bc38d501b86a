// SPDX-License-Identifier: MIT
#include "terminal/frame_writer.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <utility>

#include "base/cp437.h"
#include "render/palette.h"

namespace numcross {

namespace {

constexpr std::uint8_t unknownBackground = 15;

// The PC numbers its colours blue, green, red from the low bit up; the terminal red, green, blue.
int ansiColor(int pcColor) { return ((pcColor & 1) << 2) | (pcColor & 2) | ((pcColor & 4) >> 2); }

// A number's digits into a buffer: past them.
char* digits(char* out, int n) { return std::to_chars(out, out + 3, n).ptr; }

// The SGR parameters of a PC colour as a foreground or a background, into out (room for 16 bytes):
// their length.
std::size_t colorCode(char* out, int pcColor, bool foreground, const TerminalTraits& traits) {
    char* end = out;
    if (traits.directColor) {
        // A background shows its colour's dark half.
        const Rgb& c = textPalette[static_cast<std::size_t>(pcColor & (foreground ? 15 : 7))];
        end = digits(end, foreground ? 38 : 48);
        for (int part : {2, int{c.red}, int{c.green}, int{c.blue}}) {
            *end++ = ';';
            end = digits(end, part);
        }
    } else {
        int base = ansiColor(pcColor & 7);
        end = digits(end, (foreground ? (pcColor >= 8 && traits.colors >= 16 ? 90 : 30) : 40) + base);
    }
    return static_cast<std::size_t>(end - out);
}

// Where the locale cannot encode the glyphs: the VT100 line-drawing character that stands in for
// each box and block glyph, and the ASCII one for a terminal that has no such character.
struct StandIn {
    std::u32string_view glyphs;
    // The key looked up in the terminal's lineDrawingChars, not the byte that is sent.
    char lineDrawing;
    char ascii;
};
constexpr StandIn standIns[] = {
    {U"─═", 'q', '-'},   {U"│║", 'x', '|'},     {U"┌╔╒╓", 'l', '+'}, {U"┐╗╕╖", 'k', '+'}, {U"└╚╘╙", 'm', '+'},
    {U"┘╝╛╜", 'j', '+'}, {U"├╠╞╟", 't', '+'},   {U"┤╣╡╢", 'u', '+'}, {U"┬╦╤╥", 'w', '+'}, {U"┴╩╧╨", 'v', '+'},
    {U"┼╬╪╫", 'n', '+'}, {U"█▄▌▐▀■", '0', '#'}, {U"░", 'h', '#'},    {U"▒▓", 'a', ':'},   {U"•∙·", '~', 'o'},
    {U"♦", '`', '+'},    {U"°", 'f', '\''},     {U"±", 'g', '#'},    {U"≤", 'y', '<'},    {U"≥", 'z', '>'},
    {U"π", '{', '*'},    {U"£", '}', 'f'},      {U"↑", '-', '^'},    {U"↓", '.', 'v'},    {U"←", ',', '<'},
    {U"→", '+', '>'},    {U"×", '\0', 'x'},
};

}  // namespace

std::string foregroundCode(int pcColor, const TerminalTraits& traits) {
    char code[16];
    return {code, colorCode(code, pcColor, true, traits)};
}

std::string backgroundCode(int pcColor, const TerminalTraits& traits) {
    char code[16];
    return {code, colorCode(code, pcColor, false, traits)};
}

MonochromeLook monochromeLook(int pcForeground, int pcBackground, bool blink) {
    int base = pcForeground & 7;
    int background = pcBackground & 7;
    MonochromeLook look;
    // Red and magenta are what the list's and the messages' colours tell apart: the numbers to
    // place (cyan, plain), the placed ones (magenta), the heading, readout and NO GOOD (red).
    look.underline = base == 4 || base == 5;
    look.bold = base == 4 || pcForeground >= 9;  // and the bright colours, but dark grey
    look.blink = blink;
    look.reverse = background == 3 || background == 7;  // the light backgrounds: cyan, light grey
    look.hidden = pcForeground == background;
    return look;
}

namespace {

// SGR parameters gathered, then appended to a string as one control sequence, none where there are
// none. The longest is a reset, bold, blink and two 24-bit colours.
class Sgr {
public:
    explicit Sgr(std::string& out) : out_(out) {}
    Sgr(const Sgr&) = delete;
    Sgr& operator=(const Sgr&) = delete;
    ~Sgr() {
        if (length_ == 2) return;
        bytes_[length_++] = 'm';
        out_.append(bytes_, length_);
    }
    void add(std::string_view code) {
        if (length_ > 2) bytes_[length_++] = ';';
        length_ += code.copy(bytes_ + length_, sizeof bytes_ - 1 - length_);
    }

private:
    std::string& out_;
    char bytes_[64] = {'\x1b', '['};
    std::size_t length_ = 2;
};

void addMonochromeCodes(Sgr& sgr, const MonochromeLook& look) {
    sgr.add("0");
    if (look.bold) sgr.add("1");
    if (look.underline) sgr.add("4");
    if (look.blink) sgr.add("5");
    if (look.reverse) sgr.add("7");
}

// What a monochrome pen's codes say: all of its look but whether it hides its glyph.
MonochromeLook drawnLook(int pcForeground, int pcBackground, bool blink) {
    MonochromeLook look = monochromeLook(pcForeground, pcBackground, blink);
    look.hidden = false;
    return look;
}

}  // namespace

FrameWriter::FrameWriter(TerminalTraits traits) : traits_(std::move(traits)) {
    for (std::size_t color = 0; color < foregroundCodes_.size(); ++color) {
        Code& code = foregroundCodes_[color];
        code.length = static_cast<std::uint8_t>(colorCode(code.text, static_cast<int>(color), true, traits_));
        foregroundClasses_[color] = static_cast<std::uint8_t>(color);
        for (std::size_t same = 0; same < color; ++same) {
            if (foregroundCodes_[same].view() != foregroundCodes_[color].view()) continue;
            foregroundClasses_[color] = foregroundClasses_[same];
            break;
        }
    }
    for (std::size_t color = 0; color < backgroundCodes_.size(); ++color) {
        Code& code = backgroundCodes_[color];
        code.length = static_cast<std::uint8_t>(colorCode(code.text, static_cast<int>(color), false, traits_));
    }
}

// lineDrawing_ is kept, because the terminal may still be in that character set and a later
// setLineDrawing or release must know to leave it. The cells in shown_ need no clearing here: with
// known_ false, draw replaces them.
void FrameWriter::forget() {
    known_ = false;
    at_.reset();
    pen_.reset();
    cursorShown_.reset();
}

std::string FrameWriter::release() {
    std::string out;
    if (lineDrawing_) out += traits_.exitLineDrawing;
    out += "\x1b[m";
    forget();
    lineDrawing_ = false;
    return out;
}

void FrameWriter::glyphFor(char32_t glyph, Glyph& out) const {
    if (!traits_.unicode && glyph == U'\u00A0') glyph = U' ';
    out.lineDrawing = false;
    if (traits_.unicode || (glyph >= 0x20 && glyph < 0x7F)) {
        out.length = encodeUtf8(glyph, out.bytes);
        return;
    }
    out.length = 1;
    out.bytes[0] = '?';
    for (const StandIn& standIn : standIns) {
        if (standIn.glyphs.find(glyph) == std::u32string_view::npos) continue;
        out.bytes[0] = standIn.ascii;
        const std::string& pairs = traits_.lineDrawingChars;
        for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
            if (pairs[i] != standIn.lineDrawing) continue;
            out.bytes[0] = pairs[i + 1];
            out.lineDrawing = true;
            break;
        }
        break;
    }
}

bool FrameWriter::bold(const Pen& pen) const {
    return !traits_.directColor && traits_.colors < 16 && pen.foreground >= 8;
}

void FrameWriter::setPen(std::string& out, const Pen& pen) {
    if (pen_ == pen) return;
    Sgr sgr(out);
    if (traits_.monochrome) {
        MonochromeLook look = drawnLook(pen.foreground, pen.background, pen.blink);
        if (!pen_ || look != drawnLook(pen_->foreground, pen_->background, pen_->blink)) addMonochromeCodes(sgr, look);
        pen_ = pen;
        return;
    }
    // Turning bold or blink off takes a reset, after which every colour is given again.
    bool reset = !pen_ || (bold(*pen_) && !bold(pen)) || (pen_->blink && !pen.blink);
    if (reset) sgr.add("0");
    if (bold(pen) && (reset || !bold(*pen_))) sgr.add("1");
    if (pen.blink && (reset || !pen_->blink)) sgr.add("5");
    int foreground = pen.foreground & 15;
    if (reset || foregroundClasses_[foreground] != foregroundClasses_[pen_->foreground & 15]) {
        sgr.add(foregroundCodes_[foreground].view());
    }
    int background = pen.background & 7;
    if (reset || background != (pen_->background & 7)) sgr.add(backgroundCodes_[background].view());
    pen_ = pen;
}

void FrameWriter::setLineDrawing(std::string& out, bool on) {
    if (lineDrawing_ == on) return;
    out += on ? traits_.enterLineDrawing : traits_.exitLineDrawing;
    lineDrawing_ = on;
}

// The shown cells from one column up to another, typed again as they are: often shorter than a move
// over them, and possible only where the pen and the character set already suit them.
bool FrameWriter::retyped(int row, int from, int to, std::string& out) const {
    int heldRow = row - shown_.top;
    if (!pen_ || heldRow < 0 || heldRow >= shown_.rows || from < shown_.left || to > shown_.left + shown_.columns) {
        return false;
    }
    for (int column = from; column < to; ++column) {
        const FrameCell& cell = shown_.at(heldRow, column - shown_.left);
        if (cell.foreground != pen_->foreground || cell.background != pen_->background || cell.blink != pen_->blink) {
            return false;
        }
        bool unseen = traits_.monochrome && monochromeLook(cell.foreground, cell.background, cell.blink).hidden;
        Glyph glyph;
        glyphFor(unseen ? U' ' : cell.glyph, glyph);
        if (glyph.text() != " " && lineDrawing_ != glyph.lineDrawing) return false;
        out += glyph.text();
    }
    return true;
}

void FrameWriter::moveTo(std::string& out, FramePosition target) {
    if (at_ == target) return;
    std::string best = traits_.cursorAddress(target.row, target.column);
    auto consider = [&best](std::string&& move) {
        if (move.size() < best.size()) best = std::move(move);
    };
    if (at_ && at_->row == target.row) {
        if (traits_.columnAddress) consider(traits_.columnAddress(target.column));
        int distance = target.column - at_->column;
        if (distance > 0) {
            if (traits_.cursorRight) consider(traits_.cursorRight(distance));
            if (std::string typed; distance <= 8 && retyped(target.row, at_->column, target.column, typed)) {
                consider(std::move(typed));
            }
        } else if (!traits_.cursorLeft.empty() && -distance <= 4) {
            std::string back;
            for (int i = 0; i < -distance; ++i) back += traits_.cursorLeft;
            consider(std::move(back));
        }
        if (target.column == 0 && !traits_.carriageReturn.empty()) consider(std::string(traits_.carriageReturn));
    }
    out += best;
    at_ = target;
}

void FrameWriter::write(std::string& out, int row, int column, const FrameCell& cell) {
    FramePosition at{shown_.top + row, shown_.left + column};
    if (at_ != at) moveTo(out, at);
    Pen pen{static_cast<std::uint8_t>(cell.foreground), static_cast<std::uint8_t>(cell.background), cell.blink};
    if (pen_ != pen) setPen(out, pen);
    char32_t shownGlyph = cell.glyph;
    if (traits_.monochrome && monochromeLook(cell.foreground, cell.background, cell.blink).hidden) shownGlyph = U' ';
    if (shownGlyph >= 0x20 && shownGlyph < 0x7F) {
        // The common case, the same in every locale and outside the line-drawing set.
        if (shownGlyph != U' ') setLineDrawing(out, false);
        out += static_cast<char>(shownGlyph);
    } else {
        Glyph glyph;
        glyphFor(shownGlyph, glyph);
        // A blank is the same in either character set.
        if (glyph.text() != " ") setLineDrawing(out, glyph.lineDrawing);
        out += glyph.text();
    }
    shown_.at(row, column) = cell;
    // In the last column the cursor waits for the next character, or has wrapped: where it is
    // depends on the terminal, so the next move is absolute.
    if (at.column + 1 < shown_.terminalColumns) {
        at_ = FramePosition{at.row, at.column + 1};
    } else {
        at_.reset();
    }
}

int FrameWriter::typedOn(std::string& out, const FrameCell* cells, int row, int from, int to) {
    // Short of the terminal's last column, whose cell leaves the cursor in no known place.
    to = std::min(to, shown_.terminalColumns - 1 - shown_.left);
    if (to <= from) return from;
    FrameCell* shown = shown_.cells.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(shown_.columns);
    const Pen pen = *pen_;
    // The pen's cells are all unseen, or none; a blank is the same in either character set.
    const bool blanks = traits_.monochrome && monochromeLook(pen.foreground, pen.background, pen.blink).hidden;
    const bool letters = !lineDrawing_;  // and not only blanks
    // Gathered apart, so that no byte written makes the cells be read again; one branch a cell, as
    // blanks and letters alternate.
    char typed[TextFrame::maxColumns];
    int column = from;
    // The bits of a cell that are its glyph's, and the others of the pen's cells.
    const std::uint32_t glyphBits = FrameCell{U'\x1FFFFF', 0, 0, false}.bits();
    const std::uint32_t penLooks = FrameCell{U'\0', pen.foreground, pen.background, pen.blink}.bits();
    for (; column < to; ++column) {
        const FrameCell cell = cells[column];
        std::uint32_t bits = cell.bits();
        bool blank = (cell.glyph == U' ') | blanks;
        bool letter = letters & (cell.glyph - U'!' < U'\x7f' - U'!');
        if ((bits == shown[column].bits()) | ((bits & ~glyphBits) != penLooks) | !(blank | letter)) break;
        typed[column - from] = blank ? ' ' : static_cast<char>(cell.glyph);
        shown[column] = cell;
    }
    if (column == from) return from;
    out.append(typed, static_cast<std::size_t>(column - from));
    at_ = FramePosition{shown_.top + row, shown_.left + column};
    return column;
}

void FrameWriter::draw(const TextFrame& next, std::string& out) {
    // Whatever lies outside the held cells is the terminal's own clear, so a frame whose cells lie
    // elsewhere, or a terminal of another size, starts from a clear terminal.
    if (!known_ || !shown_.sameGeometry(next)) {
        setPen(out, {7, 0, false});
        out += traits_.clearScreen;
        FrameCell cleared;
        if (!traits_.backColorErase) cleared.background = unknownBackground;
        shown_.reshapeLike(next, cleared);
        at_ = FramePosition{0, 0};
        known_ = true;
        // Room for a frame written whole, at a byte or two a cell.
        out.reserve(out.size() + 2 * shown_.cells.size());
    }
    if (!next.cursor && cursorShown_ != false) {
        out += traits_.hideCursor;
        cursorShown_ = false;
    }
    // Where the last column wraps at once, the terminal's last cell would scroll it whole: it is left
    // as the clear made it.
    bool lastCellScrolls = traits_.autoMargins && !traits_.eatNewlineGlitch &&
                           next.top + next.rows == next.terminalRows && next.left + next.columns == next.terminalColumns;
    auto width = static_cast<std::size_t>(next.columns);
    for (int row = 0; row < next.rows; ++row) {
        const FrameCell* cells = next.cells.data() + static_cast<std::size_t>(row) * width;
        const FrameCell* shown = shown_.cells.data() + static_cast<std::size_t>(row) * width;
        int end = lastCellScrolls && row == next.rows - 1 ? next.columns - 1 : next.columns;
        for (int column = 0; column < end; ++column) {
            if (shown[column] == cells[column]) continue;
            write(out, row, column, cells[column]);
            column = typedOn(out, cells, row, column + 1, end) - 1;
        }
    }
    if (next.cursor) {
        moveTo(out, *next.cursor);
        if (cursorShown_ != true) out += traits_.showCursor;
        cursorShown_ = true;
    }
    shown_.cursor = next.cursor;
}

}  // namespace numcross
