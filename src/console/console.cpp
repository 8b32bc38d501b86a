// SPDX-License-Identifier: MIT
#include "console/console.h"

#include <algorithm>

#include "base/end_request.h"
#include "console/text.h"

namespace numcross {

namespace {

constexpr int printerWidth = 80;

// A printer that takes no byte for this long is off line or not there: the printer operation
// fails with "Device timeout", as a parallel port gives up on a printer that stays busy.
constexpr double printerTimeout = 5.0;
// The longest the printer is waited on before signals and keys are looked at again.
constexpr double printerSlice = 0.05;
// The key that ends the program: its handler runs even while the printer holds the game up,
// where every other key waits for the printer operation to end.
constexpr int endKey = 9;

}  // namespace

Console::Console(Devices devices) : devices_(devices), endRequest_(endRequestFlag()) {}

Console::~Console() { writeLastPrinterBytes(); }

void Console::endBySignal(int signalNumber) { throw ProgramEnd{128 + signalNumber, {}, signalNumber}; }

// ---- Screen ----

void Console::setScreenWidth(int columns) {
    checkEvents();
    text_.setWidth(columns);
}

void Console::setKeyLabelLine(bool on) {
    checkEvents();
    text_.setKeyLabelLine(on);
}

void Console::setColor(int foreground, int background, std::optional<int> border) {
    checkEvents();
    text_.setColor(foreground, background, border);
}

void Console::clearScreen() {
    checkEvents();
    text_.clear();
}

void Console::locate(int row, int column, std::optional<bool> cursorVisible) {
    checkEvents();
    text_.locate(row, column, cursorVisible);
}

void Console::printText(std::string_view text) {
    checkEvents();
    text_.printText(text);
}

void Console::printTextLine(std::string_view text) {
    printText(text);
    text_.newLine();
}

void Console::printNumber(double value) { printText(numberText(value) + " "); }

void Console::printField(std::string_view format, double value) {
    checkEvents();
    text_.writeText(fieldText(format, value));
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

void Console::serviceStep() {
    if (eventsStopped_) return;
    endIfRequested();
    if (quietReads_ > 0) {
        --quietReads_;  // the step is too soon after the last look for a key to be there
    } else {
        drainKeyboard();
        quietReads_ = devices_.keyboard.quietReads();
    }
    if (!events_.hasReady()) return;
    sendGathered();  // what was printed before the key is out before its handler runs
    events_.serviceOne();
}

void Console::drainKeyboard() {
    quietReads_ = 0;
    while (auto key = devices_.keyboard.read()) {
        if (*key == unknownInput) continue;  // only a wait for any key takes notice of it
        if (isClick(*key) && pointer_.button) {
            // A label is its key from the moment it is clicked, as the key is from its press.
            if (auto button = pointer_.button(text_.screen(), key->row, key->column)) key = button;
        }
        accept(*key);
    }
}

void Console::accept(RawKey key) {
    if (key.extended && key.code >= scanF1 && key.code < scanF1 + 10) {
        int n = key.code - scanF1 + 1;
        if (events_.trapped(n)) {
            events_.press(n);  // a trapped key never reaches pollKey
            return;
        }
    }
    if (typed_.size() < typeAheadLimit) typed_.push_back(key);
}

std::optional<RawKey> Console::takeTyped() {
    while (!typed_.empty()) {
        RawKey key = typed_.front();
        typed_.pop_front();
        if (!isClick(key)) return key;
        // Read as a key is read, in the state of play as it is now: the keys it stands for come
        // next, ahead of anything typed after it.
        std::vector<RawKey> keys = pointer_.keys ? pointer_.keys(key.row, key.column) : std::vector<RawKey>{};
        typed_.insert(typed_.begin(), keys.begin(), keys.end());
    }
    return std::nullopt;
}

namespace {

std::string keyText(std::optional<RawKey> key) {
    if (!key) return {};
    if (key->extended) return std::string(1, '\0') + static_cast<char>(key->code);
    return std::string(1, static_cast<char>(key->code));
}

}  // namespace

std::string Console::pollKey() {
    checkEvents();
    return keyText(takeTyped());
}

std::string Console::waitKey() {
    std::optional<RawKey> key;
    auto typed = [&] { return (key = takeTyped()).has_value(); };
    while (waitUntil(forever, Servicing::everyKey, typed) != Wait::ready) {}
    return keyText(key);
}

void Console::idle() { waitUntil(forever, Servicing::everyKey); }

void Console::delay(double seconds) {
    // Function keys are serviced as they come; after a handler returns the pause runs on to its end.
    double deadline = devices_.clock.now() + seconds;
    while (waitUntil(deadline, Servicing::everyKey) != Wait::deadlinePassed) {}
}

Console::Wait Console::waitUntil(double deadline, Servicing level, const std::function<bool()>& ready) {
    switch (level) {
        case Servicing::everyKey: checkEvents(); break;
        case Servicing::keysRecorded:
            endIfRequested();
            drainKeyboard();
            break;
        case Servicing::endKey:
            endIfRequested();
            if (!eventsStopped_) {
                devices_.keyboard.waited();  // a slice of the printer's has passed since the last look
                drainKeyboard();
                events_.serviceKey(endKey);
            }
            break;
        case Servicing::nothing: endIfRequested(); break;
    }
    if (ready && ready()) return Wait::ready;
    if (level == Servicing::everyKey && events_.hasReady()) return Wait::handlerWaiting;
    if (deadline != forever && devices_.clock.now() >= deadline) return Wait::deadlinePassed;
    if (level == Servicing::keysRecorded && devices_.keyboard.closeRequested()) {
        // A closed window ends the program at once, as the end key does, even in a tune;
        // before that key is live, the close is serviced at the next step.
        if (!eventsStopped_) events_.serviceKey(endKey);
        return Wait::closed;
    }
    if (level == Servicing::endKey) return Wait::serviced;  // the printer port sleeps in its slices
    present();
    sendGathered();
    suspendPrintout();
    devices_.keyboard.waitUntil(deadline);
    quietReads_ = 0;  // keys come during a wait
    return Wait::slept;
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
    sendGathered();
    suspendPrintout();
    devices_.tone.start(sounds);
    struct Silence {
        ToneGenerator& tone;
        ~Silence() { tone.stop(); }  // also when a signal ends the program in the middle
    } silence{devices_.tone};
    // The tune blocks the game: keys typed meanwhile are only recorded, and serviced after it.
    while (waitUntil(deadline, Servicing::keysRecorded) == Wait::slept) {}
}

// ---- Printer ----

void Console::printerText(std::string_view text) {
    checkEvents();
    while (!text.empty()) {
        if (printerColumn_ >= printerWidth) {  // a long line goes on in the next printer line
            printerGathered_ += "\r\n";
            printerColumn_ = 0;
        }
        std::size_t fits = std::min(text.size(), static_cast<std::size_t>(printerWidth - printerColumn_));
        printerGathered_.append(text.substr(0, fits));
        printerColumn_ += static_cast<int>(fits);
        text.remove_prefix(fits);
    }
}

void Console::printerLine(std::string_view text) {
    printerText(text);
    printerColumn_ = 0;
    printerGathered_ += "\r\n";
    sendGathered();
}

void Console::printerField(std::string_view format, double value) { printerText(fieldText(format, value)); }

void Console::beginPrintout() {
    checkEvents();
    printout_ = PrintoutState::begun;  // the printer is made ours at the first byte
}

void Console::endPrintout() {
    writeLastPrinterBytes();
    suspendPrintout();
    printout_ = PrintoutState::none;
}

void Console::suspendPrintout() {
    if (printout_ != PrintoutState::held) return;
    devices_.printer.endPrintout();
    printout_ = PrintoutState::begun;
}

void Console::sendGathered() {
    if (printerGathered_.empty()) return;
    // Taken out first: a handler that the wait runs (F9's) finds nothing left to send.
    std::string bytes = std::move(printerGathered_);
    printerGathered_.clear();
    send(bytes);
    // Its room is kept for the next line's bytes.
    bytes.clear();
    if (printerGathered_.empty()) printerGathered_.swap(bytes);
}

void Console::writeLastPrinterBytes() noexcept {
    if (printerGathered_.empty()) return;
    std::string bytes = std::move(printerGathered_);
    printerGathered_.clear();
    // On the way out, mid-line (a signal, the end of a test's script): what the printer takes at
    // once, with no wait that could hold the end up; a failure now changes nothing.
    try {
        if (printout_ == PrintoutState::begun && devices_.printer.beginPrintout(0)) printout_ = PrintoutState::held;
        if (printout_ != PrintoutState::begun) devices_.printer.send(bytes, 0);
    } catch (const PrinterFailure&) {}
}

void Console::send(std::string_view bytes) {
    // The printer is offered the bytes at once first, without a wait, so that a printer that takes
    // them costs no look at the clock; from there on it has slices of the wait, up to its timeout.
    std::optional<double> lastTaken;
    while (!bytes.empty()) {
        std::size_t taken = 0;
        double maxWait = lastTaken ? printerSlice : 0;
        try {
            // Until the printer is ours, it takes nothing.
            if (printout_ == PrintoutState::begun && devices_.printer.beginPrintout(maxWait))
                printout_ = PrintoutState::held;
            if (printout_ != PrintoutState::begun) taken = devices_.printer.send(bytes, maxWait);
        } catch (const PrinterFailure& failure) {
            printerFailed(failure);
        }
        bytes.remove_prefix(std::min(taken, bytes.size()));
        if (bytes.empty()) break;
        if (taken > 0 || !lastTaken) lastTaken = devices_.clock.now();
        // The game is held up by the printer: a signal or F9 ends the program now.
        auto timedOut = [&] { return devices_.clock.now() - *lastTaken >= printerTimeout; };
        if (waitUntil(forever, Servicing::endKey, timedOut) == Wait::ready)
            printerFailed(PrinterFailure("Device timeout"));
    }
}

void Console::printerFailed(const PrinterFailure& failure) {
    std::string message = failure.what();
    suspendPrintout();
    if (!failuresOnScreen_) throw ProgramEnd{1, message, 0, true, failure.reason()};
    eventsStopped_ = true;
    text_.setColor(15, 0);
    text_.setKeyLabelLine(false);
    text_.blankRow(Screen::rows - 1);
    text_.locate(Screen::rows - 1, 1);
    text_.writeText(message);
    text_.locate(Screen::rows, 1);
    text_.writeText("Hit any key to return to system");
    present();
    while (devices_.keyboard.read()) {}  // keys typed before the failure do not count
    // Any input at all ends it, a key the game never sees too.
    auto input = [&] { return devices_.keyboard.read().has_value(); };
    while (waitUntil(forever, Servicing::nothing, input) != Wait::ready) {}
    throw ProgramEnd{1, message, 0, true, failure.reason()};
}

// ---- Random numbers and time ----

float Console::nextRandom() {
    checkEvents();
    return randomFraction(random_.advance());
}

void Console::seedRandom(float t) {
    checkEvents();
    random_.seed(t);
}

float Console::timeOfDay() { return secondsSinceMidnight(clockTime()); }

TimeOfDay Console::clockTime() {
    checkEvents();
    return devices_.clock.timeOfDay();
}

// The answer is on the screen before the disk is waited on.
void Console::keepPuzzle(const KeptPuzzle& kept) {
    present();
    if (devices_.keeper != nullptr) devices_.keeper->keep(kept);
}

void Console::forgetPuzzle(const TimeOfDay& time) {
    present();
    if (devices_.keeper != nullptr) devices_.keeper->forget(time);
}

void Console::puzzleSolved(const KeptPuzzle& kept) {
    present();
    if (devices_.keeper != nullptr) devices_.keeper->solved(kept);
}

void Console::endProgram() {
    present();
    throw ProgramEnd{0, {}};
}

void Console::present() {
    if (!text_.changed()) return;
    devices_.display.show(text_.screen());
    text_.shown();
}

}  // namespace numcross
