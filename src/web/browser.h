// SPDX-License-Identifier: MIT
// The devices of a web page: the canvas, the page's keys, WebAudio and downloads. Each reaches the
// page through the functions of src/web/library.js; the waits are the page's promises, so a waiting game
// gives the browser back its thread.
#pragma once

#include <string>
#include <vector>

#include "devices/devices.h"
#include "devices/escape_folder.h"
#include "devices/front_end_devices.h"
#include "render/font.h"
#include "render/picture.h"

namespace numcross {

// Hands the page the cells (for its test hook) and every picture the screen can show as it
// blinks, so that the page blinks them by itself and the game sleeps through it. The pictures
// are drawn at the size the page shows them where that is smaller than their dots, and drawn
// again when that size changes.
class BrowserScreen : public Display {
public:
    explicit BrowserScreen(Font font);  // tells the page the screen's layout
    void show(const Screen& screen) override;

private:
    Font font_;
};

// What F5 sends, kept until the printout is over and then offered by the page as a download.
class BrowserPrinter : public PrinterPort {
public:
    explicit BrowserPrinter(std::string fileName) : fileName_(std::move(fileName)) {}
    std::size_t send(std::string_view bytes, double) override {  // takes everything at once
        bytes_ += bytes;
        return bytes.size();
    }
    void finishPrintout();  // hands a printout, if one is there, to the page

private:
    std::string fileName_;
    std::string bytes_;
};

// The keys the page has kept, and its clicks and taps on the screen among them in the order
// they came. Those pressed while the page loaded and the game set itself up
// stay with the page until the game first waits, when its function keys are trapped, so that
// each of them is served in order as type-ahead is.
class BrowserKeyboard : public Keyboard {
public:
    // A printout runs without waiting, so it is over when the game next waits.
    BrowserKeyboard(Clock& clock, BrowserPrinter& printer);
    std::optional<RawKey> read() override;
    void waitUntil(double deadline) override;

private:
    Clock& clock_;
    BrowserPrinter& printer_;
    EscapeFolder escapes_;
    bool waited_ = false;  // the game has waited once: it is ready for every key
};

class BrowserTone : public ToneGenerator {
public:
    void start(const std::vector<Sound>& sounds) override;
    void stop() override;
};

// The font the page has loaded for the game; a FontError when it is no font.
Font pageFont();

// Tells the page that its font or its program could not be loaded, so that it says so.
void pageCannotLoad(const char* what);

// The page's own devices as one front end: the canvas in the page's font, its keys and WebAudio.
class BrowserFrontEnd final : public FrontEndDevices {
public:
    BrowserFrontEnd(Clock& clock, BrowserPrinter& printer, Font font)
        : keyboard_(clock, printer), screen_(std::move(font)) {}

    Display& display() override { return screen_; }
    Keyboard& keyboard() override { return keyboard_; }
    ToneGenerator& tone() override { return tone_; }

private:
    BrowserKeyboard keyboard_;
    BrowserScreen screen_;
    BrowserTone tone_;
};

}  // namespace numcross
