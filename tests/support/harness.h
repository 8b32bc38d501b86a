// SPDX-License-Identifier: MIT
// A whole program on the headless devices: scripted keys on a virtual clock, the screen read
// back as text and colours, the tunes and the printer captured.
#pragma once

#include <optional>
#include <string>

#include "console/console.h"
#include "devices/headless.h"
#include "game/game.h"
#include "shell/program.h"

namespace numcross::testing {

inline constexpr TimeOfDay exampleTime{12, 34, 56, 78};

struct GameRun {
    explicit GameRun(TimeOfDay time = exampleTime) : devices(time) {}

    HeadlessDevices devices;
    Console console{devices.devices()};
    Game game{console};
    std::optional<int> exitStatus;  // set when the program ended
    std::string exitMessage;
    bool exitByPrinter = false;  // the end was the printer's failure
    std::string exitPrinterReason;  // and the system's reason for it

    ScriptedKeyboard& keys() { return devices.keyboard; }
    const Screen& screen() const { return console.screen(); }
    const std::string& printout() const { return devices.printer.bytes(); }

    // Runs the program until it ends or waits for a key the script no longer has.
    GameRun& start() {
        return until([this] { runProgram(game); });
    }

    template <class Body>
    GameRun& until(Body body) {
        try {
            body();
        } catch (const ScriptEnded&) {
        } catch (const ProgramEnd& end) {
            exitStatus = end.status;
            exitMessage = end.message;
            exitByPrinter = end.byPrinter;
            exitPrinterReason = end.printerReason;
        }
        return *this;
    }

    // Screen text of a row from a column on.
    std::string text(int row, int column = 1, int length = -1) const { return screen().text(row, column, length); }
    const Cell& cell(int row, int column) const { return screen().at(row, column); }
};

// Keys as the keyboard gives them.
inline RawKey key(char c) { return {false, static_cast<unsigned char>(c)}; }
inline RawKey up() { return {true, scanUp}; }
inline RawKey down() { return {true, scanDown}; }
inline RawKey left() { return {true, scanLeft}; }
inline RawKey right() { return {true, scanRight}; }
inline RawKey F(int n) { return functionKey(n); }

}  // namespace numcross::testing
