#include "console/devices/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console/cp437.h"

namespace numcross {

namespace {

// Keys typed as sequences (arrows, function keys) must not wait long to be told from a lone Escape.
constexpr int escapeDelayMilliseconds = 25;

// The DECSCUSR shape of the PC's text cursor: a blinking underline.
constexpr int underlineCursorShape = 3;

double secondsNow() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

bool capabilityGiven(const char* capability) {
    return capability != nullptr && capability != reinterpret_cast<char*>(-1);
}

// putp goes through standard output, not through ncurses' own buffer: flushed at once, it cannot
// land in the middle of a sequence ncurses writes.
void sendCapability(const char* sequence) {
    putp(sequence);
    std::fflush(stdout);
}

// The border, the colours for what comes next and the label-line flag draw nothing themselves.
bool sameLook(const Screen& a, const Screen& b) {
    return a.width == b.width && a.cells == b.cells && a.cursorVisible == b.cursorVisible &&
           a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn;
}

cchar_t glyph(char32_t c, attr_t attributes, short pair) {
    const wchar_t text[] = {static_cast<wchar_t>(c), L'\0'};
    cchar_t out{};
    setcchar(&out, text, attributes, pair, nullptr);
    return out;
}

// Where the locale cannot encode the glyphs, the terminal's own line-drawing set stands in for
// the box and block characters the board is made of.
const cchar_t* lineDrawing(char32_t c) {
    const std::pair<std::u32string_view, const cchar_t*> standIns[] = {
        {U"─═", WACS_HLINE},      {U"│║", WACS_VLINE},      {U"┌╔╒╓", WACS_ULCORNER}, {U"┐╗╕╖", WACS_URCORNER},
        {U"└╚╘╙", WACS_LLCORNER}, {U"┘╝╛╜", WACS_LRCORNER}, {U"├╠╞╟", WACS_LTEE},     {U"┤╣╡╢", WACS_RTEE},
        {U"┬╦╤╥", WACS_TTEE},     {U"┴╩╧╨", WACS_BTEE},     {U"┼╬╪╫", WACS_PLUS},     {U"█▄▌▐▀■", WACS_BLOCK},
        {U"░", WACS_BOARD},       {U"▒▓", WACS_CKBOARD},    {U"•∙·", WACS_BULLET},    {U"♦", WACS_DIAMOND},
        {U"°", WACS_DEGREE},      {U"±", WACS_PLMINUS},     {U"≤", WACS_LEQUAL},      {U"≥", WACS_GEQUAL},
        {U"π", WACS_PI},          {U"£", WACS_STERLING},    {U"↑", WACS_UARROW},      {U"↓", WACS_DARROW},
        {U"←", WACS_LARROW},      {U"→", WACS_RARROW},
    };
    for (const auto& [glyphs, standIn] : standIns) {
        if (glyphs.find(c) != std::u32string_view::npos) return standIn;
    }
    return nullptr;
}

cchar_t glyphFor(unsigned char character, bool unicode, attr_t attributes, short pair) {
    char32_t c = cp437ToUnicode(character);
    if (unicode || (c >= 0x20 && c < 0x7F)) return glyph(c, attributes, pair);
    if (c == 0xA0) return glyph(U' ', attributes, pair);
    const cchar_t* line = lineDrawing(c);
    if (line == nullptr) return glyph(U'?', attributes, pair);
    wchar_t text[CCHARW_MAX + 1] = {};
    attr_t lineAttributes = A_NORMAL;
    short linePair = 0;
    getcchar(line, text, &lineAttributes, &linePair, nullptr);
    cchar_t out{};
    setcchar(&out, text, lineAttributes | attributes, pair, nullptr);
    return out;
}

}  // namespace

TerminalLayout layoutFor(int terminalColumns, int terminalRows, int screenWidth) {
    if (terminalRows < Screen::rows || terminalColumns < screenWidth) return {0, 0, 1, true};
    int cellWidth = 2 * screenWidth <= Screen::maxColumns && terminalColumns >= 2 * screenWidth ? 2 : 1;
    return {(terminalRows - Screen::rows) / 2, (terminalColumns - screenWidth * cellWidth) / 2, cellWidth, false};
}

CursesColor cursesColorFor(int pcColor, int terminalColors) {
    // The PC numbers its colours blue, green, red from the low bit up; curses red, green, blue.
    static constexpr int cursesBase[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                          COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
    int base = cursesBase[pcColor & 7];
    if ((pcColor & 8) == 0) return {base, false};
    if (terminalColors >= 16) return {base + 8, false};
    return {base, true};
}

std::optional<RawKey> translateKey(bool keyCode, long value) {
    if (!keyCode) {
        if (value == escapeKey.code || (value >= 32 && value <= 126)) {
            return RawKey{false, static_cast<unsigned char>(value)};
        }
        return std::nullopt;
    }
    switch (value) {
        case KEY_UP: return RawKey{true, scanUp};
        case KEY_LEFT: return RawKey{true, scanLeft};
        case KEY_RIGHT: return RawKey{true, scanRight};
        case KEY_DOWN: return RawKey{true, scanDown};
        default: break;
    }
    if (value >= KEY_F(1) && value <= KEY_F(10)) return functionKey(static_cast<int>(value - KEY_F0));
    return std::nullopt;
}

Terminal::Terminal() {
    curses_ = newterm(nullptr, stdout, stdin);
    if (curses_ == nullptr) {
        const char* type = std::getenv("TERM");
        if (type == nullptr || *type == '\0') throw std::runtime_error("cannot open the terminal: TERM is not set");
        throw std::runtime_error(std::string("cannot open the terminal: unknown terminal type \"") + type + "\"");
    }
    if (!has_colors() || start_color() == ERR || COLORS < 8) {
        endwin();
        delscreen(curses_);
        const char* type = std::getenv("TERM");
        throw std::runtime_error(std::string("the terminal \"") + (type ? type : "") +
                                 "\" has no colours: the game needs a colour terminal");
    }
    cbreak();  // not raw: Ctrl-C still raises SIGINT, which ends the program
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    set_escdelay(escapeDelayMilliseconds);
    curs_set(0);
    unicode_ = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    if (char* shape = tigetstr("Ss"); capabilityGiven(shape)) {
        sendCapability(tiparm(shape, underlineCursorShape));
        cursorShapeSet_ = true;
    }
}

Terminal::~Terminal() {
    curs_set(1);
    endwin();
    if (cursorShapeSet_) {
        char* reset = tigetstr("Se");
        sendCapability(capabilityGiven(reset) ? reset : tiparm(tigetstr("Ss"), 0));
    }
    delscreen(curses_);
}

void Terminal::show(const Screen& screen) {
    if (shown_ && sameLook(*shown_, screen)) return;
    shown_ = screen;
    paint();
}

void Terminal::paint() {
    int rows = getmaxy(stdscr);
    int columns = getmaxx(stdscr);
    int width = shown_ ? std::clamp(shown_->width, 1, Screen::maxColumns) : Screen::maxColumns;
    TerminalLayout layout = layoutFor(columns, rows, width);
    for (int attempt = 0; attempt < 2; ++attempt) {
        pairsRanOut_ = false;
        cchar_t blank = glyph(U' ', A_NORMAL, pairFor(COLOR_WHITE, COLOR_BLACK));
        wbkgrndset(stdscr, &blank);
        werase(stdscr);
        if (layout.tooSmall) {
            drawNotice(width, columns, rows);
        } else if (shown_) {
            drawScreen(*shown_, layout);
        }
        if (!pairsRanOut_) break;
        pairs_.clear();  // only this frame's colours matter: define the pairs anew for them
    }
    bool cursor = shown_ && shown_->cursorVisible && !layout.tooSmall;
    if (cursor) {
        int row = std::clamp(shown_->cursorRow, 1, Screen::rows);
        int column = std::clamp(shown_->cursorColumn, 1, width);
        wmove(stdscr, layout.row(row), layout.column(column));
    }
    setCursorVisible(cursor);
    wnoutrefresh(stdscr);
    doupdate();
}

void Terminal::drawScreen(const Screen& screen, const TerminalLayout& layout) {
    int width = std::clamp(screen.width, 1, Screen::maxColumns);
    std::vector<cchar_t> line;
    for (int row = 1; row <= Screen::rows; ++row) {
        line.clear();
        for (int column = 1; column <= width; ++column) {
            const Cell& cell = screen.at(row, column);
            CursesColor foreground = cursesColorFor(shownForeground(cell.foreground), COLORS);
            int background = cursesColorFor(shownBackground(cell.background), COLORS).color;
            attr_t attributes = (foreground.bold ? A_BOLD : A_NORMAL) | (blinks(cell.foreground) ? A_BLINK : A_NORMAL);
            short pair = pairFor(foreground.color, background);
            line.push_back(glyphFor(cell.character, unicode_, attributes, pair));
            if (layout.cellWidth == 2) line.push_back(glyph(U' ', attributes, pair));
        }
        mvwadd_wchnstr(stdscr, layout.row(row), layout.left, line.data(), static_cast<int>(line.size()));
    }
}

void Terminal::drawNotice(int screenWidth, int columns, int rows) {
    // Short lines, so that most of it can be read even in a very small terminal.
    const std::string lines[] = {"numcross needs a terminal",
                                 "of at least " + std::to_string(screenWidth) + " x " + std::to_string(Screen::rows)};
    int top = std::max(0, (rows - 2) / 2);
    for (int i = 0; i < 2 && top + i < rows; ++i) {
        int length = std::min(static_cast<int>(lines[i].size()), columns);
        mvwaddnstr(stdscr, top + i, (columns - length) / 2, lines[i].c_str(), length);
    }
}

void Terminal::setCursorVisible(bool visible) {
    if (visible == cursorVisible_) return;
    curs_set(visible ? 1 : 0);
    cursorVisible_ = visible;
}

short Terminal::pairFor(int foreground, int background) {
    int key = foreground * 256 + background;
    if (auto found = pairs_.find(key); found != pairs_.end()) return found->second;
    int next = static_cast<int>(pairs_.size()) + 1;
    if (next >= COLOR_PAIRS || next > SHRT_MAX) {
        pairsRanOut_ = true;
        return 0;
    }
    init_pair(static_cast<short>(next), static_cast<short>(foreground), static_cast<short>(background));
    pairs_.emplace(key, static_cast<short>(next));
    return static_cast<short>(next);
}

std::optional<Terminal::Input> Terminal::nextInput() {
    if (peeked_) return std::exchange(peeked_, std::nullopt);
    wint_t value = 0;
    int status = wget_wch(stdscr, &value);
    if (status == ERR) return std::nullopt;
    return Input{status == KEY_CODE_YES, static_cast<long>(value)};
}

std::optional<RawKey> Terminal::read() {
    for (;;) {
        std::optional<Input> input = nextInput();
        double now = secondsNow();
        if (!input) {
            escapes_.expire(now);
            return std::nullopt;
        }
        if (input->keyCode && input->value == KEY_RESIZE) {
            // ncurses has taken the new size; what the terminal showed before is not to be trusted.
            clearok(curscr, TRUE);
            paint();
            continue;
        }
        if (auto key = escapes_.fold(translateKey(input->keyCode, input->value), now)) return key;
    }
}

void Terminal::waitUntil(double deadline) {
    // Input that ncurses has already taken from the terminal would not wake the poll.
    if (!peeked_) peeked_ = nextInput();
    if (peeked_) return;
    double now = secondsNow();
    escapes_.expire(now);
    if (auto escapeEnds = escapes_.deadline()) deadline = std::min(deadline, *escapeEnds);
    int milliseconds = -1;  // no deadline: sleep until input or a signal
    if (deadline != forever) {
        if (deadline <= now) return;
        milliseconds = static_cast<int>(std::ceil(std::min(deadline - now, 3600.0) * 1000));
    }
    pollfd terminal{STDIN_FILENO, POLLIN, 0};
    // A signal (a resize, Ctrl-C) ends the poll early with EINTR; the next read takes it from there.
    if (poll(&terminal, 1, milliseconds) > 0 && (terminal.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        requestEnd(SIGHUP);  // the terminal has gone: nothing would ever wake the wait again
    }
}

}  // namespace numcross
