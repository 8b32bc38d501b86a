#include "console/console.h"

#include <algorithm>

#include "base/end_request.h"
#include "console/text.h"

namespace numcross {

namespace {

constexpr std::size_t typeAheadLimit = 256;
constexpr int printerWidth = 80;

// A printer that takes no byte for this long is off line or not there: the printer operation
// fails with "Device timeout", as a parallel port gives up on a printer that stays busy.
constexpr double printerTimeout = 5.0;
// The longest the printer is waited on before signals and keys are looked at again.
constexpr double printerSlice = 0.05;
// The key that ends the program: its handler runs even while the printer holds the game up,
// where every other key waits for the printer operation to end.
constexpr int endKey = 9;

void endIfRequested() {
    if (int signalNumber = endRequested()) throw ProgramEnd{128 + signalNumber, {}, signalNumber};
}

}  // namespace

Console::Console(Devices devices) : devices_(devices) {
    for (int row = 1; row <= Screen::rows; ++row) blankRow(row);
}

void Console::blankScreen() {
    for (int row = 1; row <= Screen::rows; ++row) blankRow(row);
    if (screen_.keyLabelLine) drawKeyLabels();
    screen_.cursorRow = 1;
    screen_.cursorColumn = 1;
    dirty_ = true;
}

// ---- Screen ----

void Console::setScreenWidth(int columns) {
    checkEvents();
    if (columns != 40 && columns != 80) return;
    if (columns == screen_.width) return;
    screen_.width = columns;
    blankScreen();
}

void Console::setKeyLabelLine(bool on) {
    checkEvents();
    screen_.keyLabelLine = on;
    if (on) {
        drawKeyLabels();
        screen_.cursorRow = std::min(screen_.cursorRow, lastRow());
    } else {
        blankRow(Screen::rows);
    }
    dirty_ = true;
}

void Console::setColor(int foreground, int background, std::optional<int> border) {
    checkEvents();
    screen_.foreground = std::clamp(foreground, 0, 31);
    screen_.background = std::clamp(background, 0, 15);
    if (border) screen_.border = std::clamp(*border, 0, 15);
    dirty_ = true;
}

void Console::clearScreen() {
    checkEvents();
    blankScreen();
}

void Console::locate(int row, int column, std::optional<bool> cursorVisible) {
    checkEvents();
    screen_.cursorRow = std::clamp(row, 1, lastRow());
    screen_.cursorColumn = std::clamp(column, 1, screen_.width);
    if (cursorVisible) screen_.cursorVisible = *cursorVisible;
    dirty_ = true;
}

void Console::printText(std::string_view text) {
    checkEvents();
    // An item that does not fit on the rest of the row starts on the next one.
    if (screen_.cursorColumn + textLength(text) - 1 > screen_.width && screen_.cursorColumn != 1) newLine();
    putText(text);
}

void Console::printTextLine(std::string_view text) {
    printText(text);
    newLine();
}

void Console::printNumber(double value) { printText(numberText(value) + " "); }

void Console::printField(std::string_view format, double value) {
    checkEvents();
    putText(fieldText(format, value));
}

void Console::putText(std::string_view text) {
    for (char c : text) putCharacter(static_cast<unsigned char>(c));
    dirty_ = true;
}

void Console::putCharacter(unsigned char c) {
    if (screen_.cursorColumn > screen_.width) newLine();
    Cell& cell = screen_.at(screen_.cursorRow, screen_.cursorColumn);
    cell = {c, static_cast<unsigned char>(screen_.foreground), static_cast<unsigned char>(screen_.background)};
    ++screen_.cursorColumn;
}

void Console::newLine() {
    screen_.cursorColumn = 1;
    if (screen_.cursorRow >= lastRow())
        scrollUp();
    else
        ++screen_.cursorRow;
    dirty_ = true;
}

void Console::scrollUp() {
    for (int row = 1; row < lastRow(); ++row) screen_.cells[row] = screen_.cells[row + 1];
    blankRow(lastRow());
}

void Console::blankRow(int row) {
    Cell blank{' ', static_cast<unsigned char>(screen_.foreground), static_cast<unsigned char>(screen_.background)};
    std::fill(screen_.cells[row].begin(), screen_.cells[row].end(), blank);
}

void Console::drawKeyLabels() {
    // The console's own labels: each key's number and a reversed space for its (unset) text.
    constexpr int labelWidth = 8;
    auto& row = screen_.cells[Screen::rows];
    std::fill(row.begin(), row.end(), Cell{' ', 7, 0});
    for (int key = 1; key * labelWidth <= screen_.width && key <= 10; ++key) {
        int column = (key - 1) * labelWidth + 1;
        row[column] = Cell{static_cast<unsigned char>('0' + key % 10), 7, 0};
        for (int c = column + 1; c < column + labelWidth - 1; ++c) row[c] = Cell{' ', 0, 7};
    }
}

// ---- Keyboard and events ----

void Console::attachKeyHandler(int key, EventTable::Handler handler) {
    checkEvents();
    if (key >= 1 && key <= 10) events_.attach(key, std::move(handler));
}

void Console::enableKey(int key) {
    checkEvents();
    if (key >= 1 && key <= 10) events_.enable(key);
}

void Console::disableKey(int key) {
    checkEvents();
    if (key >= 1 && key <= 10) events_.disable(key);
}

void Console::checkEvents() {
    if (eventsStopped_) return;
    endIfRequested();
    drainKeyboard();
    events_.serviceOne();
}

void Console::drainKeyboard() {
    while (auto key = devices_.keyboard.read()) {
        if (*key == unknownInput) continue;  // only a wait for any key takes notice of it
        if (key->extended && key->code >= scanF1 && key->code < scanF1 + 10) {
            int n = key->code - scanF1 + 1;
            if (events_.trapped(n)) {
                events_.press(n);  // a trapped key never reaches pollKey
                continue;
            }
        }
        if (typed_.size() < typeAheadLimit) typed_.push_back(*key);
    }
}

std::string Console::pollKey() {
    checkEvents();
    if (typed_.empty()) return {};
    RawKey key = typed_.front();
    typed_.pop_front();
    if (key.extended) return std::string(1, '\0') + static_cast<char>(key.code);
    return std::string(1, static_cast<char>(key.code));
}

std::string Console::waitKey() {
    for (;;) {
        if (auto key = pollKey(); !key.empty()) return key;
        if (events_.hasReady()) continue;
        waitUntil(forever);
    }
}

void Console::idle() {
    checkEvents();
    if (events_.hasReady()) return;
    waitUntil(forever);
}

void Console::delay(double seconds) {
    // Function keys are serviced as they come; after a handler returns the pause runs on to its end.
    double deadline = devices_.clock.now() + seconds;
    for (;;) {
        checkEvents();
        if (events_.hasReady()) continue;
        if (devices_.clock.now() >= deadline) return;
        waitUntil(deadline);
    }
}

void Console::waitUntil(double deadline) {
    present();
    suspendPrintout();
    devices_.keyboard.waitUntil(deadline);
}

// ---- Sound ----

void Console::playTune(std::string_view tune) {
    checkEvents();
    auto sounds = readTune(tune, tune_);
    if (sounds.empty()) return;
    double length = 0;
    for (const Sound& sound : sounds) length += sound.seconds;
    present();  // what the tune answers is on the screen before it sounds
    double deadline = devices_.clock.now() + length;
    suspendPrintout();
    devices_.tone.start(sounds);
    struct Silence {
        ToneGenerator& tone;
        ~Silence() { tone.stop(); }  // also when a signal ends the program in the middle
    } silence{devices_.tone};
    // The tune blocks the game: keys typed meanwhile are only recorded, and serviced after it.
    for (;;) {
        endIfRequested();
        drainKeyboard();
        if (devices_.clock.now() >= deadline) return;
        if (devices_.keyboard.closeRequested()) {
            // A closed window ends the program at once, as the end key does, even in a tune;
            // before that key is live, the close is serviced at the next step.
            if (!eventsStopped_) events_.serviceKey(endKey);
            return;
        }
        devices_.keyboard.waitUntil(deadline);
    }
}

// ---- Printer ----

void Console::printerText(std::string_view text) {
    checkEvents();
    std::string bytes;
    for (char c : text) {
        if (printerColumn_ >= printerWidth) {  // a long line goes on in the next printer line
            bytes += "\r\n";
            printerColumn_ = 0;
        }
        bytes += c;
        ++printerColumn_;
    }
    send(bytes);
}

void Console::printerLine(std::string_view text) {
    printerText(text);
    printerColumn_ = 0;
    send("\r\n");
}

void Console::printerField(std::string_view format, double value) { printerText(fieldText(format, value)); }

void Console::beginPrintout() {
    checkEvents();
    printout_ = PrintoutState::begun;  // the printer is made ours at the first byte
}

void Console::endPrintout() {
    suspendPrintout();
    printout_ = PrintoutState::none;
}

void Console::suspendPrintout() {
    if (printout_ != PrintoutState::held) return;
    devices_.printer.endPrintout();
    printout_ = PrintoutState::begun;
}

void Console::send(std::string_view bytes) {
    double lastTaken = devices_.clock.now();
    while (!bytes.empty()) {
        std::size_t taken = 0;
        try {
            // Until the printer is ours, it takes nothing.
            if (printout_ == PrintoutState::begun && devices_.printer.beginPrintout(printerSlice))
                printout_ = PrintoutState::held;
            if (printout_ != PrintoutState::begun) taken = devices_.printer.send(bytes, printerSlice);
        } catch (const PrinterFailure& failure) {
            printerFailed(failure);
        }
        bytes.remove_prefix(std::min(taken, bytes.size()));
        if (taken > 0) lastTaken = devices_.clock.now();
        if (!bytes.empty()) waitedOnPrinter(lastTaken);  // the game is held up by the printer
    }
}

void Console::waitedOnPrinter(double lastTaken) {
    endIfRequested();
    if (!eventsStopped_) {
        drainKeyboard();  // presses are recorded for the next event check, as during a tune
        events_.serviceKey(endKey);
    }
    if (devices_.clock.now() - lastTaken >= printerTimeout) printerFailed(PrinterFailure("Device timeout"));
}

void Console::printerFailed(const PrinterFailure& failure) {
    std::string message = failure.what();
    suspendPrintout();
    if (!failuresOnScreen_) throw ProgramEnd{1, message, 0, true};
    eventsStopped_ = true;
    screen_.keyLabelLine = false;
    screen_.foreground = 15;
    screen_.background = 0;
    blankRow(Screen::rows - 1);
    blankRow(Screen::rows);
    screen_.cursorRow = Screen::rows - 1;
    screen_.cursorColumn = 1;
    putText(message);
    screen_.cursorRow = Screen::rows;
    screen_.cursorColumn = 1;
    putText("Hit any key to return to system");
    present();
    while (devices_.keyboard.read()) {}  // keys typed before the failure do not count
    for (;;) {
        endIfRequested();
        if (devices_.keyboard.read()) break;  // any input at all, a key the game never sees too
        devices_.keyboard.waitUntil(forever);
    }
    throw ProgramEnd{1, message, 0, true};
}

// ---- Random numbers and time ----

float Console::nextRandom() {
    checkEvents();
    return randomFraction(random_.advance());
}

int Console::nextRandomWhole(int n) {
    checkEvents();
    return wholePartOf(n, random_.advance());
}

void Console::seedRandom(float t) {
    checkEvents();
    random_.seed(t);
}

float Console::timeOfDay() {
    checkEvents();
    return secondsSinceMidnight(devices_.clock.timeOfDay());
}

void Console::endProgram() {
    present();
    throw ProgramEnd{0, {}};
}

void Console::present() {
    if (!dirty_) return;
    devices_.display.show(screen_);
    dirty_ = false;
}

}  // namespace numcross
