// SPDX-License-Identifier: MIT
// What a player is told outside the screen about the puzzle being played: its time, how far it
// is, what it is kept as and where F5 printed, as one line a front end may show beside its screen
// (the window's title), and the printouts for the line after the game. It stands between the
// game and the clock, the printer and the kept files, and passes everything on as it comes.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "devices/devices.h"
#include "posix/kept_files.h"

namespace numcross {

// The numbers a puzzle has to place: the list's 78 but the starter, placed from the start.
inline constexpr int numbersToPlace = 77;

class PuzzleReport final : public Clock, public PrinterPort, public PuzzleKeeper {
public:
    // `show` is given the status at every change, and "printed to ..." as a notice after F5.
    using Show = std::function<void(const std::string& status, const std::string& notice)>;

    PuzzleReport(Clock& clock, PrinterPort& printer, std::string printerName, KeptFiles& files,
                 const std::optional<KeptPuzzle>& resumed);
    void showOn(Show show);

    std::string status() const;  // "numcross — 12:34:56.78 — 23 of 77 placed — kept as ..."
    int printouts() const { return printouts_; }
    std::string printedTo() const;  // the printer as the player finds it: "~/numcross.prn"

    TimeOfDay timeOfDay() override;
    double now() override { return clock_.now(); }
    std::size_t send(std::string_view bytes, double maxWait) override;
    bool beginPrintout(double maxWait) override;
    void endPrintout() override;
    void keep(const KeptPuzzle& kept) override;
    void forget(const TimeOfDay& time) override;
    void solved(const KeptPuzzle& kept) override;

private:
    void tell(const std::string& notice = {});

    Clock& clock_;
    PrinterPort& printer_;
    std::string printerName_;
    KeptFiles& files_;
    Show show_;
    std::optional<TimeOfDay> puzzle_;  // known from the first reading of the clock, or the kept puzzle
    int placed_ = 0;
    bool kept_ = false;
    bool over_ = false;
    bool printing_ = false;
    bool printed_ = false;  // the printout being sent has had bytes
    int printouts_ = 0;
};

}  // namespace numcross
