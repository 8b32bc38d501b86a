// SPDX-License-Identifier: MIT
#include "terminal/terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "base/end_request.h"
#include "base/reasons.h"
#include "posix/signals.h"
#include "posix/wakeup.h"
#include "terminal/terminfo.h"
#include "terminal/text_frame.h"

namespace numcross {

namespace {

// The description of the terminal that is open, with what its strings need: the padding at the
// line's speed and the static variables of its parameter language.
struct Description {
    TermInfo entry;
    Padding padding;
    std::array<int, 26> statics{};
};
std::optional<Description> description;

const TermInfo& terminfo() { return description->entry; }

// A string capability with its parameters put in; none where it has none.
template <typename... Numbers>
std::string withNumbers(std::string_view capability, Numbers... numbers) {
    return withParameters(capability, TermParameters{numbers...}, description->statics);
}
template <typename... Numbers>
std::string withNumbers(const char* capability, Numbers... numbers) {
    return capability != nullptr ? withNumbers(std::string_view(capability), numbers...) : std::string();
}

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
    sequences.reserve(std::size(capabilities));
    for (const auto& [name, key] : capabilities) {
        if (const char* sequence = terminfo().string(name)) sequences.emplace_back(sequence, key);
    }
    return sequences;
}

// xterm's mouse reports of presses and releases (1000), in its SGR form (1006).
constexpr const char* mouseOn = "\x1b[?1000h\x1b[?1006h";
constexpr const char* mouseOff = "\x1b[?1006l\x1b[?1000l";

// The DECSCUSR shape of the PC's text cursor: a blinking underline.
constexpr int underlineCursorShape = 3;

// All of the bytes to the terminal; false where not (what it shows is not known any more).
bool writeWhole(std::string_view bytes) {
    std::size_t sent = 0;
    int interruptions = 0;
    while (sent < bytes.size()) {
        ssize_t count = ::write(STDOUT_FILENO, bytes.data() + sent, bytes.size() - sent);
        if (count > 0) {
            sent += static_cast<std::size_t>(count);
            continue;
        }
        // A signal that ends the game may interrupt a terminal that takes nothing: try a few times,
        // then leave it.
        if (count < 0 && errno == EINTR && ++interruptions < 4) continue;
        return false;
    }
    return true;
}

bool capabilityGiven(const char* capability) { return capability != nullptr; }

// A capability as the bytes to send, its padding done as the terminal's description says.
std::string expanded(std::string_view sequence) { return withPadding(sequence, description->padding); }
// A capability with its parameters put in, kept as it is where it asks for no padding (no "$<").
std::string expanded(std::string&& sequence) {
    if (sequence.find('$') == std::string::npos) return std::move(sequence);
    return expanded(std::string_view(sequence));
}
std::string expanded(const char* sequence) { return sequence != nullptr ? expanded(std::string_view(sequence)) : std::string(); }

std::string capability(const char* name) { return expanded(terminfo().string(name)); }

bool directColorWanted() {
    const char* colorTerm = std::getenv("COLORTERM");
    if (colorTerm == nullptr) return false;
    std::string_view value(colorTerm);
    return value == "truecolor" || value == "24bit";
}

// NO_COLOR set to anything but nothing: the player wants no colour.
bool noColorWanted() {
    const char* noColor = std::getenv("NO_COLOR");
    return noColor != nullptr && *noColor != '\0';
}

// A terminal that cannot tell its window's size: the environment's, else its description's, else
// the usual terminal's.
int sizeWithoutWindow(const char* variable, const char* capability, int usual) {
    if (const char* given = std::getenv(variable); given != nullptr) {
        int size = std::atoi(given);
        if (size > 0) return size;
    }
    int described = terminfo().number(capability);
    return described > 0 ? described : usual;
}

// The border, the colours for what comes next and the label-line flag draw nothing themselves.
bool sameLook(const Screen& a, const Screen& b) {
    return a.width == b.width && a.cells == b.cells && a.cursorVisible == b.cursorVisible &&
           a.cursorRow == b.cursorRow && a.cursorColumn == b.cursorColumn;
}

// Whether the terminal takes text in UTF-8, as the player's locale has it: its name says so,
// most often, and otherwise its character type is loaded to tell.
bool textInUtf8() {
    if (std::optional<bool> named = utf8ByName(characterTypeName())) return *named;
    usePlayersCharacterType();
    return std::string_view(nl_langinfo(CODESET)) == "UTF-8";
}

// What the frame writer needs of this terminal, from its terminfo description.
TerminalTraits traitsOfTerminal(bool monochrome) {
    TerminalTraits traits;
    traits.monochrome = monochrome;
    traits.colors = terminfo().number("colors");
    // Terminals with 24-bit colour say so in the environment; their TERM names a 256-colour type.
    traits.directColor = directColorWanted();
    traits.unicode = textInUtf8();
    traits.backColorErase = terminfo().flag("bce");
    traits.autoMargins = terminfo().flag("am");
    traits.eatNewlineGlitch = terminfo().flag("xenl");
    std::string address = terminfo().string("cup");
    traits.cursorAddress = [address](int row, int column) {
        return expanded(withNumbers(address, row, column));
    };
    if (const char* column = terminfo().string("hpa"); capabilityGiven(column)) {
        traits.columnAddress = [address = std::string(column)](int to) {
            return expanded(withNumbers(address, to));
        };
    }
    if (const char* right = terminfo().string("cuf"); capabilityGiven(right)) {
        traits.cursorRight = [move = std::string(right)](int count) {
            return expanded(withNumbers(move, count));
        };
    }
    traits.carriageReturn = capability("cr");
    traits.cursorLeft = capability("cub1");
    traits.clearScreen = capability("clear");
    traits.hideCursor = capability("civis");
    traits.showCursor = capability("cnorm");
    traits.enterLineDrawing = capability("smacs");
    traits.exitLineDrawing = capability("rmacs");
    if (const char* pairs = terminfo().string("acsc"); capabilityGiven(pairs)) traits.lineDrawingChars = pairs;
    return traits;
}

}  // namespace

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

Terminal::Terminal(Clock& clock, bool mouse) : clock_(clock) {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') throw std::runtime_error("cannot open the terminal: TERM is not set");
    std::optional<TermInfo> entry = TermInfo::find(type);
    // A generic type (unknown, network) or a printing terminal is no terminal to draw on.
    if (!entry || entry->flag("gn") || entry->flag("hc")) {
        throw std::runtime_error(std::string("cannot open the terminal: unknown terminal type \"") + type + "\"");
    }
    termios line{};
    Padding padding;
    padding.baudRate = tcgetattr(STDOUT_FILENO, &line) == 0 ? baudRateOf(cfgetospeed(&line)) : 0;
    padding.noPadChar = entry->flag("npc");
    if (const char* pad = entry->string("pad")) padding.padChar = *pad;
    description.emplace(Description{std::move(*entry), padding, {}});
    auto refuse = [type](const std::string& why) {
        description.reset();
        throw std::runtime_error(std::string("the terminal \"") + type + "\" " + why);
    };
    // Without colours, or where the player asks for none, the colours are drawn with attributes.
    bool monochrome = terminfo().number("colors") < 8 || !capabilityGiven(terminfo().string("setaf")) || noColorWanted();
    if (monochrome && !capabilityGiven(terminfo().string("rev"))) {
        refuse("has neither colours nor reverse video: the game needs one of them to show its board");
    }
    if (!capabilityGiven(terminfo().string("cup")) || !capabilityGiven(terminfo().string("clear"))) {
        refuse("cannot place its cursor: the game needs a terminal that can");
    }
    writer_.emplace(traitsOfTerminal(monochrome));
    cursorShapeSet_ = capabilityGiven(terminfo().string("Ss"));
    mouseReports_ = mouse && capabilityGiven(terminfo().string("kmous"));
    decoder_ = KeyDecoder(escapeDelayFrom(std::getenv("ESCDELAY")), terminalSequences(), mouseReports_);
    modesSaved_ = tcgetattr(STDIN_FILENO, &shellModes_) == 0;
    takeTerminal();
    takeNewSize();
    // The terminal is taken and cleared in black in the same write as the first frame the game shows.
    holdNextFrame();
}

Terminal::~Terminal() {
    releaseTerminal();
    description.reset();
}

void Terminal::takeTerminal() {
    if (modesSaved_) {
        termios modes = shellModes_;
        // Not raw: Ctrl-C still raises SIGINT, which ends the program. Enter comes as a carriage
        // return, and Ctrl-S and Ctrl-Q are keys like any other, not a stop of the output.
        modes.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
        modes.c_lflag |= ISIG;
        modes.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | IXOFF);
        modes.c_cc[VMIN] = 1;
        modes.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSADRAIN, &modes);
    }
    // A crash gives the terminal back from its signal's handler, with no frame to ask.
    crash::restoreTerminalWith(STDOUT_FILENO, capability("rmacs") + "\x1b[m" + shellModes(),
                               modesSaved_ ? &shellModes_ : nullptr);
    // Presses and releases only (no motion, so a still game stays asleep), in the SGR form, which
    // tells any cell of any terminal's size. They go out with the frame that follows.
    held_ += capability("smcup") + capability("smkx") + (mouseReports_ ? mouseOn : "") + cursorShape(true);
    writer_->forget();
}

void Terminal::releaseTerminal() {
    // The cursor is shown whatever the last frame left: a signal can end the game between a frame
    // that hid it and the one that would have shown it again.
    send(writer_->release() + shellModes());
    if (modesSaved_) tcsetattr(STDIN_FILENO, TCSADRAIN, &shellModes_);
    crash::terminalReleased();
}

std::string Terminal::shellModes() const {
    return (mouseReports_ ? mouseOff : "") + capability("rmkx") + capability("rmcup") + capability("cnorm") +
           cursorShape(false);
}

void Terminal::send(std::string_view more) {
    held_ += more;
    if (!writeWhole(held_)) writer_->forget();
    held_.clear();  // its room stays for the next frame's bytes
}

std::string Terminal::cursorShape(bool game) const {
    if (!cursorShapeSet_) return {};
    if (game) return expanded(withNumbers(terminfo().string("Ss"), underlineCursorShape));
    const char* reset = terminfo().string("Se");
    return capabilityGiven(reset) ? expanded(reset) : expanded(withNumbers(terminfo().string("Ss"), 0));
}

void Terminal::show(const Screen& screen) {
    if (shown_ && sameLook(*shown_, screen)) return;
    shown_ = screen;
    paint();
}

void Terminal::holdNextFrame() {
    int width = shown_ ? std::clamp(shown_->width, 1, Screen::maxColumns) : Screen::maxColumns;
    noticeShown_ = layoutFor(columns_, rows_, width).tooSmall;
    frameFor(shown_ ? &*shown_ : nullptr, columns_, rows_, frame_);
    writer_->draw(frame_, held_);
}

void Terminal::paint() {
    holdNextFrame();
    send();
    if (afterFirstFrame_) std::exchange(afterFirstFrame_, nullptr)();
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
    releaseTerminal();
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
    // Whatever the terminal showed meanwhile, and whatever size it has now, the frame is drawn whole.
    takeTerminal();
    takeNewSize();
    paint();
}

void Terminal::takeNewSize() {
    winsize size{};
    if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        rows_ = size.ws_row;
        columns_ = size.ws_col;
    } else {
        rows_ = sizeWithoutWindow("LINES", "lines", 24);
        columns_ = sizeWithoutWindow("COLUMNS", "cols", 80);
    }
    writer_->forget();
}

void Terminal::pullInput(bool always) {
    if (!always && !pullDue_ && ++readsSinceLook_ < readsPerLook) return;
    readsSinceLook_ = 0;
    auto now = std::chrono::steady_clock::now();
    if (!always && !pullDue_ && now - lastPull_ < std::chrono::milliseconds(1)) return;
    lastPull_ = now;
    pullDue_ = false;
    // A bounded number of reads: a flood of input must not keep the game from its next step.
    for (int reads = 0; reads < 16; ++reads) {
        pollfd terminal{STDIN_FILENO, POLLIN, 0};
        if (poll(&terminal, 1, 0) <= 0) return;
        if ((terminal.revents & POLLIN) != 0) {
            char bytes[256];
            ssize_t count = ::read(STDIN_FILENO, bytes, sizeof bytes);
            if (count > 0) {
                decoder_.feed(std::string_view(bytes, static_cast<std::size_t>(count)), clock_.now());
                continue;
            }
            if (count < 0 && (errno == EINTR || errno == EAGAIN)) return;
        }
        requestEnd(SIGHUP);  // the terminal has gone: nothing would ever come from it again
        wakeup::post();
        return;
    }
}

std::optional<RawKey> Terminal::read() {
    serviceSignals();
    pullInput(false);
    for (;;) {
        std::optional<DecodedKey> decoded = decoder_.take();
        // The game asks for keys thousands of times between waits and finds none: the clock is
        // read only where a key was taken or a half-read one waits on it.
        if (!decoded && !decoder_.deadline() && !escapes_.deadline()) return std::nullopt;
        double now = clock_.now();
        if (!decoded) {
            decoder_.expire(now);
            decoded = decoder_.take();
        }
        if (decoded && isClick(decoded->key)) {
            auto click = screenClick(*decoded);
            if (click && !doubleClicks_.isSecond(*click, decoded->time)) return click;
            continue;
        }
        std::optional<RawKey> key = decoded ? escapes_.fold(decoded->key, decoded->time) : escapes_.expire(now);
        if (!decoded && !key) return std::nullopt;
        if (!key) continue;
        // While only the size notice is up, keys would be acted on blind; F9 still ends the game.
        if (noticeShown_ && *key != functionKey(9)) continue;
        return key;
    }
}

int Terminal::quietReads() {
    // Those reads would neither look at the terminal nor find a key or a signal waiting.
    if (stopRequested || continued || resized || pullDue_) return 0;
    if (decoder_.ready() || decoder_.deadline() || escapes_.deadline()) return 0;
    int quiet = readsPerLook - 1 - readsSinceLook_;
    readsSinceLook_ += quiet;
    return quiet;
}

std::optional<RawKey> Terminal::screenClick(const DecodedKey& decoded) const {
    // Through the layout the frame was drawn with: two terminal cells to a screen cell where
    // the screen is drawn double width.
    if (noticeShown_ || !shown_) return std::nullopt;
    int width = std::clamp(shown_->width, 1, Screen::maxColumns);
    TerminalLayout layout = layoutFor(columns_, rows_, width);
    std::optional<int> row = layout.screenRow(decoded.row - 1);
    int offset = decoded.column - 1 - layout.left;
    if (layout.tooSmall || !row || offset < 0) return std::nullopt;
    int column = offset / layout.cellWidth + 1;
    if (column > width) return std::nullopt;
    return clickAt(*row, column);
}

void Terminal::waitUntil(double deadline) {
    serviceSignals();
    pullInput(true);
    if (decoder_.ready()) return;
    double now = clock_.now();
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
    pullDue_ = true;
    wakeup::drain();
}

}  // namespace numcross
