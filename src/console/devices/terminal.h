// The real screen and keyboard: a text terminal through wide-character ncurses. The 25-row text
// screen stands centred in the terminal, a 40-column cell two terminal cells wide so that the
// board looks square, and the keys come as the PC keyboard would give them.
#pragma once

#include <signal.h>

#include <map>
#include <optional>

#include "console/devices/devices.h"
#include "console/devices/key_decoder.h"
#include "console/screen.h"

struct screen;  // ncurses' SCREEN, kept out of this header with the rest of curses

namespace numcross {

// Where the text screen stands in a terminal of some size, in 0-based terminal rows and columns.
struct TerminalLayout {
    int top = 0;
    int left = 0;
    int cellWidth = 1;      // terminal cells per screen cell
    bool tooSmall = false;  // nothing of the screen is drawn, only a notice
    int row(int screenRow) const { return top + screenRow - 1; }
    int column(int screenColumn) const { return left + (screenColumn - 1) * cellWidth; }
    bool operator==(const TerminalLayout&) const = default;
};

TerminalLayout layoutFor(int terminalColumns, int terminalRows, int screenWidth);

// A PC palette colour (0-15) as a curses colour number. On a terminal of only 8 colours the
// bright half is the base colour in bold.
struct CursesColor {
    int color = 0;
    bool bold = false;
    bool operator==(const CursesColor&) const = default;
};

CursesColor cursesColorFor(int pcColor, int terminalColors);

// For terminals that keep the function keys for themselves: Escape then 1, 5 or 9 within half a
// second is F1, F5 or F9. An Escape that no key follows in time comes out as itself, late.
class EscapeFolder {
public:
    static constexpr double window = 0.5;

    // What to deliver for a key read at that time; none stands for a key the game never sees,
    // which still ends a pending Escape.
    std::optional<RawKey> fold(std::optional<RawKey> key, double now);
    std::optional<RawKey> expire(double now);  // the Escape whose half second is over, if any
    std::optional<double> deadline() const;

private:
    std::optional<double> escapeAt_;
};

class Terminal : public Display, public Keyboard {
public:
    Terminal();  // throws std::runtime_error when the terminal cannot be used
    ~Terminal() override;
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    void show(const Screen& screen) override;
    std::optional<RawKey> read() override;
    void waitUntil(double deadline) override;

private:
    // Ctrl-Z, fg and a resize, caught while the terminal is the game's: the handlers only set
    // flags, which the keyboard acts on. The handlers found before come back at the end.
    struct SignalHandlers {
        SignalHandlers();
        ~SignalHandlers();
        SignalHandlers(const SignalHandlers&) = delete;
        SignalHandlers& operator=(const SignalHandlers&) = delete;
        struct sigaction stop {
        }, resume{}, resize{};
    };

    void serviceSignals();
    void suspend();
    void takeBack();
    void takeNewSize();
    void pullInput();
    void sendCursorShape(bool game);
    void paint();
    void drawScreen(const Screen& screen, const TerminalLayout& layout);
    void drawNotice(int screenWidth, int columns, int rows);
    void setCursorVisible(bool visible);
    void restoreCursor();  // the terminal's own cursor, shown
    short pairFor(int foreground, int background);

    SignalHandlers signals_;  // first: caught before curses starts, so that it keeps its hands off them
    struct screen* curses_ = nullptr;
    std::optional<Screen> shown_;  // what a resize repaints
    std::map<int, short> pairs_;   // (foreground, background) curses colours to a colour pair
    bool pairsRanOut_ = false;
    bool cursorVisible_ = false;
    bool cursorShapeSet_ = false;
    bool unicode_ = true;       // the locale can encode every glyph; otherwise line drawing and '?'
    bool noticeShown_ = false;  // the terminal is too small: the game cannot be seen
    KeyDecoder decoder_;
    EscapeFolder escapes_;
};

}  // namespace numcross
