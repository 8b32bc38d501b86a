#include "console/devices/terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
#include "console/devices/wakeup.h"

namespace numcross {

namespace {

volatile std::sig_atomic_t stopRequested = 0;
volatile std::sig_atomic_t continued = 0;
volatile std::sig_atomic_t resized = 0;

void onStop(int) {
    stopRequested = 1;
    wakeup::post();
}
void onContinue(int) {
    continued = 1;
    wakeup::post();
}
void onResize(int) {
    resized = 1;
    wakeup::post();
}

void catchSignal(int signalNumber, void (*handler)(int), struct sigaction* old) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;  // a poll still ends early; reads and writes elsewhere go on
    sigaction(signalNumber, &action, old);
}

// The key sequences the terminal's description gives, for keys whose sequence is not of the
// common forms on some terminal.
KeySequences terminalSequences() {
    const std::pair<const char*, RawKey> capabilities[] = {
        {"kcuu1", {true, scanUp}},     {"kcud1", {true, scanDown}},   {"kcub1", {true, scanLeft}},
        {"kcuf1", {true, scanRight}},  {"khome", {true, scanHome}},   {"kend", {true, scanEnd}},
        {"kpp", {true, scanPageUp}},   {"knp", {true, scanPageDown}}, {"kich1", {true, scanInsert}},
        {"kdch1", {true, scanDelete}}, {"kf1", functionKey(1)},       {"kf2", functionKey(2)},
        {"kf3", functionKey(3)},       {"kf4", functionKey(4)},       {"kf5", functionKey(5)},
        {"kf6", functionKey(6)},       {"kf7", functionKey(7)},       {"kf8", functionKey(8)},
        {"kf9", functionKey(9)},       {"kf10", functionKey(10)},     {"kf11", {true, scanF11}},
        {"kf12", {true, scanF12}},
    };
    KeySequences sequences;
    for (const auto& [name, key] : capabilities) {
        char* sequence = tigetstr(name);
        if (sequence != nullptr && sequence != reinterpret_cast<char*>(-1)) sequences.emplace_back(sequence, key);
    }
    return sequences;
}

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

std::optional<RawKey> EscapeFolder::fold(std::optional<RawKey> key, double now) {
    expire(now);
    bool escaped = escapeAt_.has_value();
    escapeAt_.reset();
    if (key == escapeKey) {
        escapeAt_ = now;  // a second Escape starts the half second again
        return std::nullopt;
    }
    if (escaped && key && !key->extended) {
        switch (key->code) {
            case '1': return functionKey(1);
            case '5': return functionKey(5);
            case '9': return functionKey(9);
            default: break;
        }
    }
    return key;
}

std::optional<RawKey> EscapeFolder::expire(double now) {
    if (!escapeAt_ || now - *escapeAt_ <= window) return std::nullopt;
    escapeAt_.reset();
    return escapeKey;
}

std::optional<double> EscapeFolder::deadline() const {
    if (!escapeAt_) return std::nullopt;
    return *escapeAt_ + window;
}

Terminal::SignalHandlers::SignalHandlers() {
    stopRequested = 0;
    continued = 0;
    resized = 0;
    // A game started with Ctrl-Z ignored (by a shell without job control) keeps ignoring it.
    sigaction(SIGTSTP, nullptr, &stop);
    if (stop.sa_handler != SIG_IGN) catchSignal(SIGTSTP, onStop, &stop);
    catchSignal(SIGCONT, onContinue, &resume);
    catchSignal(SIGWINCH, onResize, &resize);
}

Terminal::SignalHandlers::~SignalHandlers() {
    sigaction(SIGTSTP, &stop, nullptr);
    sigaction(SIGCONT, &resume, nullptr);
    sigaction(SIGWINCH, &resize, nullptr);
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
    // The keys are read byte by byte and decoded here, never by curses; and a frame is drawn
    // whole even while keys wait.
    typeahead(-1);
    // Ctrl-S and Ctrl-Q are keys like any other, not a stop of the output that freezes the game.
    if (termios modes{}; tcgetattr(STDIN_FILENO, &modes) == 0) {
        modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
        tcsetattr(STDIN_FILENO, TCSANOW, &modes);
    }
    def_prog_mode();  // the modes to come back to after Ctrl-Z
    curs_set(0);
    unicode_ = std::string_view(nl_langinfo(CODESET)) == "UTF-8";
    cursorShapeSet_ = capabilityGiven(tigetstr("Ss"));
    sendCursorShape(true);
    decoder_ = KeyDecoder(escapeDelayFrom(std::getenv("ESCDELAY")), terminalSequences());
}

Terminal::~Terminal() {
    endwin();
    restoreCursor();
    delscreen(curses_);
}

void Terminal::restoreCursor() {
    // Sent whatever curses believes the cursor to be: a signal can end the game between a frame
    // that hid the cursor and the one that would have shown it again.
    if (char* normal = tigetstr("cnorm"); capabilityGiven(normal)) sendCapability(normal);
    sendCursorShape(false);
}

void Terminal::sendCursorShape(bool game) {
    if (!cursorShapeSet_) return;
    if (game) {
        sendCapability(tiparm(tigetstr("Ss"), underlineCursorShape));
        return;
    }
    char* reset = tigetstr("Se");
    sendCapability(capabilityGiven(reset) ? reset : tiparm(tigetstr("Ss"), 0));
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
    noticeShown_ = layout.tooSmall;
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

void Terminal::serviceSignals() {
    if (stopRequested) {
        stopRequested = 0;
        suspend();
    }
    if (continued) {
        continued = 0;  // stopped by other means than Ctrl-Z: the shell may have had the terminal
        takeBack();
    }
    if (resized) {
        resized = 0;
        takeNewSize();
        paint();
    }
}

void Terminal::suspend() {
    // The shell gets the terminal as it was before the game, cursor and all; then the stop
    // itself, by the default action.
    endwin();
    restoreCursor();
    struct sigaction standard {
    }, ours{};
    standard.sa_handler = SIG_DFL;
    sigemptyset(&standard.sa_mask);
    sigaction(SIGTSTP, &standard, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    continued = 0;
    takeBack();
}

void Terminal::takeBack() {
    reset_prog_mode();
    sendCursorShape(true);
    takeNewSize();  // the terminal may have changed its size meanwhile
    clearok(curscr, TRUE);
    paint();
    // What the terminal shows of the cursor is not to be trusted either.
    curs_set(cursorVisible_ ? 0 : 1);
    curs_set(cursorVisible_ ? 1 : 0);
}

void Terminal::takeNewSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        resize_term(size.ws_row, size.ws_col);
    }
    clearok(curscr, TRUE);
}

void Terminal::pullInput() {
    // A bounded number of reads: a flood of input must not keep the game from its next step.
    for (int reads = 0; reads < 16; ++reads) {
        pollfd terminal{STDIN_FILENO, POLLIN, 0};
        if (poll(&terminal, 1, 0) <= 0) return;
        if ((terminal.revents & POLLIN) != 0) {
            char bytes[256];
            ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (count > 0) {
                decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), secondsNow());
                continue;
            }
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
        }
        requestEnd(SIGHUP);  // the terminal has gone: nothing would ever come from it again
        return;
    }
}

std::optional<RawKey> Terminal::read() {
    serviceSignals();
    pullInput();
    for (;;) {
        double now = secondsNow();
        std::optional<DecodedKey> decoded = decoder_.take();
        if (!decoded) {
            decoder_.expire(now);
            decoded = decoder_.take();
        }
        std::optional<RawKey> key = decoded ? escapes_.fold(decoded->key, decoded->time) : escapes_.expire(now);
        if (!decoded && !key) return std::nullopt;
        if (!key) continue;
        // While only the size notice is up, keys would be acted on blind; F9 still ends the game.
        if (noticeShown_ && *key != functionKey(9)) continue;
        return key;
    }
}

void Terminal::waitUntil(double deadline) {
    serviceSignals();
    pullInput();
    if (decoder_.ready()) return;
    double now = secondsNow();
    for (auto keyDeadline : {decoder_.deadline(), escapes_.deadline()}) {
        if (keyDeadline) deadline = std::min(deadline, *keyDeadline);
    }
    int milliseconds = -1;  // no deadline: sleep until input or a signal
    if (deadline != forever) {
        if (deadline <= now) return;
        milliseconds = static_cast<int>(std::ceil(std::min(deadline - now, 3600.0) * 1000));
    }
    // A signal (a resize, Ctrl-C, Ctrl-Z) wakes the poll through the wake-up pipe, even one that
    // came just before it; the next read takes it from there.
    pollfd waits[] = {{STDIN_FILENO, POLLIN, 0}, {wakeup::fd(), POLLIN, 0}};
    if (poll(waits, 2, milliseconds) > 0 && (waits[0].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        requestEnd(SIGHUP);  // the terminal has gone: nothing would ever wake the wait again
    }
    wakeup::drain();
}

}  // namespace numcross
