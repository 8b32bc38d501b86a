// SPDX-License-Identifier: MIT
// The printer as a file or device, with the ways a destination can fail, a printer that takes
// nothing in the middle of a game, and a printer file that other programs print to.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "base/cp437.h"
#include "base/end_request.h"
#include "files.h"
#include "harness.h"
#include "posix/printer_file.h"
#include "posix/printout_sheet.h"

// The sanitizers' build: fontconfig, which cairo asks for the PDF's fonts, keeps its
// configuration for the life of the process (as tests/e2e/lsan.supp says for the game).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }

namespace numcross::testing {
namespace {

namespace fs = std::filesystem;

// ---- FilePrinter ----

TEST(FilePrinter, OpensAtTheFirstByteAndAppends) {
    TempDir dir;
    std::string path = dir / "out.prn";
    { FilePrinter unused(path); }
    EXPECT_FALSE(fs::exists(path));

    FilePrinter printer(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(printer.send("AB", 1), 2u);
    EXPECT_EQ(readFile(path), "AB");  // there when send returns
    EXPECT_EQ(printer.send("C\r\n", 1), 3u);
    EXPECT_EQ(readFile(path), "ABC\r\n");

    writeFile(dir / "old.prn", "old\r\n");
    FilePrinter appending(dir / "old.prn");
    appending.send("new\r\n", 1);
    EXPECT_EQ(readFile(dir / "old.prn"), "old\r\nnew\r\n");
}

TEST(FilePrinter, DestinationsThatCannotPrint) {
    TempDir dir;
    struct Case {
        std::string path;
        const char* message;
        const char* reason;  // the system's, where the message does not say it
    } cases[] = {
        {dir / "missing/out.prn", "Device timeout", "No such file or directory"},
        {dir.path, "Device timeout", "Is a directory"},
        {"/dev/full", "Out of paper", ""},
    };
    for (const Case& c : cases) {
        if (c.path == "/dev/full" && !fs::exists(c.path)) continue;
        SCOPED_TRACE(c.path);
        FilePrinter printer(c.path);
        try {
            printer.send("NUMBER CROSS PUZZLE\r\n", 1);
            ADD_FAILURE() << "the send did not fail";
        } catch (const PrinterFailure& failure) {
            EXPECT_STREQ(failure.what(), c.message);
            EXPECT_EQ(failure.reason(), c.reason);
        }
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(FilePrinter, ErrorNumbersBecomeThePrintersMessages) {
    struct Case {
        int error;
        const char* message;
    } cases[] = {
        {ENOSPC, "Out of paper"}, {EDQUOT, "Out of paper"},  {EPIPE, "Device fault"},
        {ENXIO, "Device fault"},  {EIO, "Device I/O error"}, {EACCES, "Device I/O error"},
    };
    for (const Case& c : cases) EXPECT_STREQ(printerMessage(c.error), c.message) << c.error;
}

// A FIFO whose reader holds it open and never reads, filled to the last page.
struct FullPipe {
    TempDir dir;
    std::string path = dir / "fifo";
    int reader = -1;
    FullPipe() {
        if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        std::string page(4096, '.');
        while (write(filler, page.data(), page.size()) > 0) {}
        close(filler);
    }
    ~FullPipe() { close(reader); }
    void drain() {
        char buffer[4096];
        while (read(reader, buffer, sizeof buffer) > 0) {}
    }
};

TEST(FilePrinter, ADeviceWithoutRoomTakesNothingUntilItHasRoomAgain) {
    FullPipe pipe;
    FilePrinter printer(pipe.path);
    EXPECT_EQ(printer.send("NUMBER CROSS PUZZLE\r\n", 0.05), 0u);
    EXPECT_EQ(printer.send("NUMBER CROSS PUZZLE\r\n", 0.05), 0u);
    pipe.drain();
    EXPECT_EQ(printer.send("NUMBER CROSS PUZZLE\r\n", 0.05), 21u);
}

TEST(FilePrinter, ARegularFileIsLockedForEachPrintoutAndADeviceIsNot) {
    TempDir dir;
    std::string path = dir / "shared.prn";
    writeFile(path, "");
    int other = open(path.c_str(), O_WRONLY | O_CLOEXEC);  // another program printing there
    ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    FilePrinter printer(path);
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(printer.beginPrintout(0.05));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(45));  // one slice, spent
    flock(other, LOCK_UN);
    ASSERT_TRUE(printer.beginPrintout(0.05));
    EXPECT_NE(flock(other, LOCK_EX | LOCK_NB), 0);  // ours until the printout ends
    EXPECT_EQ(printer.send("AB\r\n", 1), 4u);
    printer.endPrintout();
    EXPECT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(readFile(path), "AB\r\n");
    close(other);

    // A device takes its lines as they come, whoever else holds it.
    FullPipe pipe;
    pipe.drain();
    int holder = open(pipe.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
    FilePrinter device(pipe.path);
    EXPECT_TRUE(device.beginPrintout(0.05));
    EXPECT_EQ(device.send("AB\r\n", 1), 4u);
    device.endPrintout();
    close(holder);
}

TEST(FilePrinter, ASignalEndsTheWaitForRoom) {
    FullPipe pipe;
    FilePrinter printer(pipe.path);
    struct sigaction action {
    }, before{};
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // as the program has it: no restart
    sigaction(SIGUSR1, &action, &before);
    std::atomic<bool> done{false};
    pthread_t waiting = pthread_self();
    std::thread signaller([&] {
        while (!done) {  // again and again, in case the first comes before the wait
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            pthread_kill(waiting, SIGUSR1);
        }
    });
    auto start = std::chrono::steady_clock::now();
    std::size_t taken = printer.send("NUMBER CROSS PUZZLE\r\n", 60);
    auto waited = std::chrono::steady_clock::now() - start;
    done = true;
    signaller.join();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(taken, 0u);
    EXPECT_LT(waited, std::chrono::seconds(30));  // the signal ended it, not the minute
}

TEST(FilePrinter, ThePrintersReportStaysOnTheScreenAndItsReasonGoesToTheCaller) {
    for (bool onScreen : {true, false}) {
        SCOPED_TRACE(onScreen);
        GameRun run;
        run.devices.printer.failAfter(0, "Device timeout", "No such file or directory");
        run.console.setFailuresOnScreen(onScreen);
        run.keys().at(1, F(5)).type("x", 2);
        run.start();
        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.exitMessage, "Device timeout");
        EXPECT_EQ(run.exitPrinterReason, "No such file or directory");
        EXPECT_EQ(run.text(24, 1, 14) == "Device timeout", onScreen);
    }
}

// ---- What the printer is given, and when ----

// The bytes up to the end of each CR LF: the printout's lines as they end.
std::vector<std::string> linesOf(const std::string& bytes) {
    std::vector<std::string> lines;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find("\r\n", start);
        end = end == std::string::npos ? bytes.size() : end + 2;
        lines.push_back(bytes.substr(start, end - start));
        start = end;
    }
    return lines;
}

TEST(PrinterPieces, APrintoutGoesOutALineAtATime) {
    GameRun run;
    run.keys().at(1, F(5));
    run.start();
    ASSERT_EQ(run.printout(), printoutAtExampleTime());
    EXPECT_EQ(run.devices.printer.pieces(), linesOf(printoutAtExampleTime()));
    EXPECT_EQ(run.devices.printer.pieces().size(), 100u);
}

TEST(PrinterPieces, WhatWasPrintedIsOutBeforeEveryWaitAndEveryHandler) {
    struct Case {
        const char* what;
        std::function<void(Console&)> next;
    } cases[] = {
        {"a pause", [](Console& con) { con.delay(0.5); }},
        {"a tune", [](Console& con) { con.playTune("O4C2P1"); }},
        {"a wait for a key", [](Console& con) { con.waitKey(); }},
        {"an idle pass", [](Console& con) { con.idle(); }},
        {"a function key's handler", [](Console& con) { con.checkEvents(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessDevices devices;
        Console con(devices.devices());
        bool gathered = false;
        std::optional<std::string> atHandler;
        con.attachKeyHandler(5, [&] { atHandler = devices.printer.bytes(); });
        con.enableKey(5);
        bool handler = std::string_view(c.what).ends_with("handler");
        if (handler) devices.keyboard.when([&] { return gathered; }, F(5));
        devices.keyboard.type("x", 1);
        Printout whole(con);
        con.printerText("NUMBER ");
        con.printerField("####", 42);
        EXPECT_EQ(devices.printer.bytes(), "");  // gathered: the line has not ended
        gathered = true;
        c.next(con);
        EXPECT_EQ(devices.printer.bytes(), "NUMBER   42");
        EXPECT_EQ(atHandler, handler ? std::optional<std::string>("NUMBER   42") : std::nullopt);  // out before it ran
    }
}

// The printout of F5 at second 1 with a key at the nth check for keys after the printout's
// first line went out, in the middle of a line; `look` sees the run at its end.
std::string keyInPrintout(RawKey key, int nthCheck, const std::function<void(const GameRun&)>& look = {}) {
    GameRun run;
    int checks = 0;
    run.keys().at(1, F(5)).when([&] { return !run.printout().empty() && ++checks == nthCheck; }, key);
    run.start();
    if (look) look(run);
    return run.printout();
}

TEST(PrinterPieces, F1AndF9StopThePrintoutWhereTheirKeyCame) {
    for (RawKey stop : {F(1), F(9)}) {
        SCOPED_TRACE(stop.code);
        std::vector<std::size_t> sizes;
        for (int nth : {40, 41, 42}) {
            std::string printout = keyInPrintout(stop, nth, [&](const GameRun& run) {
                EXPECT_EQ(run.devices.printer.printouts().size(), 1u);
                EXPECT_NE(run.devices.printer.printouts().at(0).second, std::string::npos);  // the printer was let go
                if (stop.code == F(1).code) {
                    EXPECT_EQ(run.text(3, 7, 8), "SOLUTION");
                } else {
                    EXPECT_EQ(run.exitStatus, 0);
                }
            });
            EXPECT_GT(printout.size(), 100u);
            EXPECT_LT(printout.size(), printoutAtExampleTime().size());
            EXPECT_TRUE(printoutAtExampleTime().starts_with(printout));
            sizes.push_back(printout.size());
        }
        // Three keys at three successive steps of one line: each after one more piece of it.
        EXPECT_LT(sizes[0], sizes[1]);
        EXPECT_LT(sizes[1], sizes[2]);
        EXPECT_FALSE(keyInPrintout(stop, 41).ends_with("\r\n"));
    }
}

TEST(PrinterPieces, ASignalInTheMiddleOfALineLeavesWhatWasPrintedBeforeIt) {
    // A request made at a check is acted on at the next, as a key there would be.
    const std::string beforeTheSignal = keyInPrintout(F(9), 42);
    struct ClearRequest {
        ~ClearRequest() { requestEnd(0); }
    } clear;
    GameRun run;
    int checks = 0;
    run.keys().at(1, F(5)).stopWhen([&] {
        if (!run.printout().empty() && ++checks == 41) requestEnd(SIGTERM);
        return false;
    });
    run.start();
    EXPECT_EQ(run.exitStatus, 128 + SIGTERM);
    EXPECT_EQ(run.printout(), beforeTheSignal);
    EXPECT_FALSE(run.printout().ends_with("\r\n"));
    ASSERT_EQ(run.devices.printer.printouts().size(), 1u);
    EXPECT_EQ(run.devices.printer.printouts()[0].second, run.printout().size());  // under the printout's lock
}

// ---- A printer that takes nothing, in a game ----

bool shows(const GameRun& run, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (run.text(row).find(text) != std::string::npos) return true;
    }
    return false;
}

constexpr std::size_t stallAt = 1000;  // a byte in the puzzle grid of the printout

// F5 in play at second 1 on a printer that stalls; notes when the printout began and when the
// failure report showed, on the virtual clock.
struct StalledPrintout {
    GameRun run;
    std::optional<double> printing, reported;
    explicit StalledPrintout(std::vector<std::pair<std::size_t, double>> stalls) {
        for (auto [after, seconds] : stalls) run.devices.printer.stallAfter(after, seconds);
        run.keys().at(1, F(5)).stopWhen([this] {
            double now = run.devices.clock.now();
            if (!printing && !run.printout().empty()) printing = now;
            if (!reported && shows(run, "Device timeout")) reported = now;
            return false;
        });
    }
    double now() { return run.devices.clock.now(); }
};

TEST(StalledPrinter, FiveSecondsWithoutAByteIsADeviceTimeout) {
    // One printer line of 19 characters from second 0; its CR LF is a second send.
    constexpr double never = PrinterCapture::never;
    struct Case {
        const char* what;
        std::vector<std::pair<std::size_t, double>> stalls;
        std::optional<double> failsAt;
        std::size_t taken;
    } cases[] = {
        {"4.9 s", {{5, 4.9}}, std::nullopt, 21},
        {"4 s, some bytes of the same line, 4 s again", {{5, 4}, {10, 4}}, std::nullopt, 21},
        {"4 s, some bytes, never again", {{5, 4}, {10, never}}, 9, 10},
        {"5.05 s", {{5, 5.05}}, 5, 5},
        {"never", {{5, never}}, 5, 5},
        {"never a byte", {{0, never}}, 5, 0},
        {"at the line's end", {{19, never}}, 5, 19},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadlessDevices devices;
        Console con(devices.devices());
        for (auto [after, seconds] : c.stalls) devices.printer.stallAfter(after, seconds);
        bool ended = false;
        try {
            con.printerLine("NUMBER CROSS PUZZLE");
        } catch (const ScriptEnded&) {  // the failure report waits for a key that never comes
            ended = true;
        }
        EXPECT_EQ(devices.printer.bytes(), std::string("NUMBER CROSS PUZZLE\r\n").substr(0, c.taken));
        EXPECT_EQ(ended, c.failsAt.has_value());
        if (!c.failsAt) continue;
        // Within one wait on the printer after the five seconds.
        EXPECT_GE(devices.clock.now(), *c.failsAt - 1e-9);
        EXPECT_LT(devices.clock.now(), *c.failsAt + 0.1);
        EXPECT_EQ(con.screen().text(24, 1, 14), "Device timeout");
        EXPECT_EQ(con.screen().text(25, 1, 31), "Hit any key to return to system");
    }
}

TEST(StalledPrinter, TheTimeoutEndsTheGameWithItsReportAndAKey) {
    StalledPrintout stalled({{stallAt, PrinterCapture::never}});
    stalled.run.keys().type("x", 30);
    stalled.run.start();
    ASSERT_EQ(stalled.run.exitStatus, 1);
    EXPECT_EQ(stalled.run.exitMessage, "Device timeout");
    EXPECT_TRUE(stalled.run.exitByPrinter);  // standard error names the printer
    ASSERT_TRUE(stalled.printing && stalled.reported);
    EXPECT_NEAR(*stalled.reported - *stalled.printing, 5, 0.1);
    EXPECT_GE(stalled.now(), 30);  // the report waited for the key
    EXPECT_TRUE(shows(stalled.run, "Device timeout"));
    EXPECT_TRUE(shows(stalled.run, "Hit any key to return to system"));
    EXPECT_EQ(stalled.run.printout(), printoutAtExampleTime().substr(0, stallAt));
}

TEST(StalledPrinter, F9EndsTheProgramAtOnceEvenBehindAnotherKey) {
    StalledPrintout stalled({{stallAt, PrinterCapture::never}});
    stalled.run.keys().at(2, F(1)).at(3, F(9));
    stalled.run.start();
    ASSERT_EQ(stalled.run.exitStatus, 0);
    EXPECT_FALSE(stalled.run.exitByPrinter);
    EXPECT_LT(stalled.now(), 3.1);
    EXPECT_EQ(stalled.run.printout().size(), stallAt);
    EXPECT_EQ(stalled.run.screen().width, 80);
    EXPECT_TRUE(stalled.run.screen().keyLabelLine);
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(stalled.run.text(row), std::string(80, ' ')) << row;
    EXPECT_FALSE(stalled.reported);
}

TEST(StalledPrinter, OtherKeysWaitUntilThePrinterHasTakenTheLine) {
    // F5 again: one more whole printout after the first.
    StalledPrintout again({{stallAt, 3}});
    again.run.keys().at(2, F(5));
    again.run.start();
    ASSERT_FALSE(again.run.exitStatus);
    EXPECT_EQ(again.run.printout(), printoutAtExampleTime() + printoutAtExampleTime());

    // F1: the solution comes once the stalled line is through, and the printout stops there.
    StalledPrintout solution({{stallAt, 3}});
    solution.run.keys().at(2, F(1));
    solution.run.start();
    ASSERT_FALSE(solution.run.exitStatus);
    EXPECT_EQ(solution.run.text(3, 7, 8), "SOLUTION");
    const std::string& printout = solution.run.printout();
    EXPECT_GT(printout.size(), stallAt);
    EXPECT_TRUE(printout.ends_with("\r\n"));
    EXPECT_TRUE(printoutAtExampleTime().starts_with(printout));

    // An ordinary key: kept in the type-ahead and played after the printout, as if typed then.
    StalledPrintout typed({{stallAt, 3}});
    typed.run.keys().at(2, down()).at(2, down());
    typed.run.start();
    GameRun reference;
    reference.keys().at(1, F(5)).at(2, down()).at(2, down());
    reference.start();
    ASSERT_FALSE(typed.run.exitStatus);
    EXPECT_EQ(typed.run.printout(), printoutAtExampleTime());
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(typed.run.text(row), reference.text(row)) << row;
    EXPECT_EQ(typed.run.screen().cursorRow, reference.screen().cursorRow);
}

TEST(StalledPrinter, ASignalEndsTheProgramAtOnce) {
    struct ClearRequest {
        ~ClearRequest() { requestEnd(0); }
    } clear;
    StalledPrintout stalled({{stallAt, PrinterCapture::never}});
    stalled.run.keys().at(2, key('x'));
    stalled.run.keys().stopWhen([&] {
        if (stalled.now() >= 2) requestEnd(SIGTERM);
        return false;
    });
    stalled.run.start();
    EXPECT_EQ(stalled.run.exitStatus, 128 + SIGTERM);
    EXPECT_FALSE(stalled.run.exitByPrinter);  // the end of a stalled printout, but not the printer's
    EXPECT_LT(stalled.now(), 2.1);
    EXPECT_EQ(stalled.run.printout().size(), stallAt);
}

TEST(StalledPrinter, PrintingWithoutAScreenEndsWithTheTimeoutAndNoWait) {
    GameRun run;
    run.devices.printer.stallAfter(stallAt, PrinterCapture::never);
    run.console.setFailuresOnScreen(false);
    run.until([&] { printWithoutPlaying(run.game); });
    ASSERT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.exitMessage, "Device timeout");
    EXPECT_TRUE(run.exitByPrinter);
    EXPECT_FALSE(shows(run, "Hit any key to return to system"));
    EXPECT_EQ(run.printout().size(), stallAt);
}

// ---- A printer that someone else prints on ----

TEST(SharedPrinter, APrintoutWaitsForThePrinterUpToTheTimeout) {
    constexpr double never = PrinterCapture::never;
    const std::size_t whole = printoutAtExampleTime().size();
    struct Case {
        const char* what;
        double held;
        std::optional<double> failsAfter;  // seconds after F5
    } cases[] = {
        {"free", 0, std::nullopt},
        {"held for 4.9 s", 4.9, std::nullopt},
        {"held for 5.05 s", 5.05, 5},
        {"never free", never, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRun run;
        run.devices.printer.heldElsewhere(c.held);
        std::optional<double> printing, reported;
        run.keys().at(1, F(5)).type("x", 30).stopWhen([&] {
            if (!printing && !run.printout().empty()) printing = run.devices.clock.now();
            if (!reported && shows(run, "Device timeout")) reported = run.devices.clock.now();
            return false;
        });
        run.start();
        if (c.failsAfter) {
            EXPECT_EQ(run.exitStatus, 1);
            EXPECT_EQ(run.exitMessage, "Device timeout");
            ASSERT_TRUE(reported);
            EXPECT_NEAR(*reported - 1, *c.failsAfter, 0.1);
            EXPECT_TRUE(shows(run, "Hit any key to return to system"));
            EXPECT_EQ(run.printout(), "");
            EXPECT_TRUE(run.devices.printer.printouts().empty());
        } else {
            EXPECT_FALSE(run.exitStatus);
            EXPECT_FALSE(reported);
            ASSERT_TRUE(printing);
            EXPECT_NEAR(*printing - 1, c.held, 0.06);  // the first byte within a slice of the printer's release
            EXPECT_EQ(run.printout(), printoutAtExampleTime());
            using Span = std::pair<std::size_t, std::size_t>;
            EXPECT_EQ(run.devices.printer.printouts(), std::vector<Span>{Span(0, whole)});
        }
    }

    // Without a screen, as --print runs: the same timeout, said only to the caller.
    GameRun batch;
    batch.devices.printer.heldElsewhere(never);
    batch.console.setFailuresOnScreen(false);
    batch.until([&] { printWithoutPlaying(batch.game); });
    EXPECT_EQ(batch.exitStatus, 1);
    EXPECT_EQ(batch.exitMessage, "Device timeout");
    EXPECT_EQ(batch.printout(), "");
}

TEST(SharedPrinter, EachPrintoutHoldsThePrinterFromItsFirstByteToItsLast) {
    using Span = std::pair<std::size_t, std::size_t>;
    const std::size_t whole = printoutAtExampleTime().size();
    // F5 during a printout: the second printout is one of its own.
    StalledPrintout again({{stallAt, 3}});
    again.run.keys().at(2, F(5));
    again.run.start();
    EXPECT_EQ(again.run.devices.printer.printouts(), (std::vector<Span>{{0, whole}, {whole, 2 * whole}}));

    // F1 in the middle: the printout stops, and the solution's wait leaves the printer to others.
    GameRun solution;
    solution.devices.printer.stallAfter(stallAt, 3);
    std::vector<Span> whileShown;
    solution.keys().at(1, F(5)).at(2, F(1)).at(20, key('x')).stopWhen([&] {
        if (solution.devices.clock.now() >= 20) whileShown = solution.devices.printer.printouts();
        return solution.devices.clock.now() >= 20;
    });
    solution.start();
    ASSERT_EQ(solution.text(3, 7, 8), "SOLUTION");
    EXPECT_EQ(whileShown, std::vector<Span>{Span(0, solution.printout().size())});

    // F9 while the printout waits for the printer ends the program at once.
    GameRun quit;
    quit.devices.printer.heldElsewhere(PrinterCapture::never);
    quit.keys().at(1, F(5)).at(2, key('x')).at(3, F(9));
    quit.start();
    EXPECT_EQ(quit.exitStatus, 0);
    EXPECT_LT(quit.devices.clock.now(), 3.1);
    EXPECT_EQ(quit.printout(), "");
}

// ---- The renditions for a person ----

// A game on the headless devices that prints to `printer`, with the keys `script` gives.
void playPrintingTo(PrinterPort& printer, const std::function<void(ScriptedKeyboard&, VirtualClock&)>& script) {
    HeadlessDevices devices(exampleTime);
    Console con({devices.display, devices.keyboard, devices.tones, printer, devices.clock});
    Game game(con);
    script(devices.keyboard, devices.clock);
    try {
        runProgram(game);
    } catch (const ScriptEnded&) {
    } catch (const ProgramEnd&) {}
}

TEST(PrinterRenditions, TheTextFormIsTheSameLinesInUtf8) {
    TempDir dir;
    std::string path = dir / "sheet.TXT";
    {
        FilePrinter printer(path);
        playPrintingTo(printer, [](ScriptedKeyboard& keys, VirtualClock&) { keys.at(1, F(5)).at(2, F(5)); });
    }
    std::string lines;
    for (char c : printoutAtExampleTime()) {
        if (c != '\r') lines += static_cast<unsigned char>(c) < 0x80 ? std::string(1, c) : cp437ToUtf8(std::string(1, c));
    }
    EXPECT_EQ(readFile(path), lines + lines);  // appended, as the exact form is
    EXPECT_TRUE(lines.starts_with("NUMBER CROSS PUZZLE\n\n\u250C\u2500\u2500\u252C"));
}

TEST(PrinterRenditions, APdfHoldsTheLastWholePrintoutAndOneCutShortWritesNone) {
    std::string failure;
    if (!SheetPdf::available(failure)) GTEST_SKIP() << failure;
    TempDir dir;
    std::string path = dir / "sheet.pdf";
    for (RawKey stop : {F(1), F(9)}) {
        SCOPED_TRACE(stop.code);
        FilePrinter printer(path);
        int checks = 0;
        playPrintingTo(printer, [&](ScriptedKeyboard& keys, VirtualClock& clock) {
            keys.at(1, F(5)).when([&] { return clock.now() >= 1 && ++checks == 300; }, stop);
        });
        EXPECT_GE(checks, 300);
        EXPECT_FALSE(fs::exists(path));
        for (const auto& entry : fs::directory_iterator(dir.path)) ADD_FAILURE() << "left beside: " << entry.path();
    }
    for (int printouts : {1, 2}) {
        FilePrinter printer(path);
        playPrintingTo(printer, [&](ScriptedKeyboard& keys, VirtualClock&) {
            for (int k = 1; k <= printouts; ++k) keys.at(k, F(5));
        });
        std::string pdf = readFile(path);
        EXPECT_TRUE(pdf.starts_with("%PDF-"));
        EXPECT_EQ(pdf.find("%PDF-", 1), std::string::npos);  // the last printout alone, never appended
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);
    }
}

TEST(PrinterRenditions, ThePrintoutIsReadBackAsASheet) {
    std::optional<PuzzleSheet> sheet = readPrintout(printoutAtExampleTime());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->numberRows.size(), 20u);
    EXPECT_EQ(sheet->numberRows[0], (std::vector<long>{136, 3765, 9557, 88614}));
    EXPECT_EQ(sheet->numberRows[19].size(), 3u);  // 78 numbers: the last line has three
    EXPECT_EQ(sheet->puzzle[0][4], PuzzleSheet::black);
    EXPECT_EQ(sheet->puzzle[0][0], PuzzleSheet::empty);
    EXPECT_EQ(sheet->solution[0][0], 4);
    // Cut short, or with a damaged line, it is no sheet.
    std::string whole = printoutAtExampleTime();
    EXPECT_FALSE(readPrintout(whole.substr(0, whole.size() - 2)));
    std::string damaged = whole;
    damaged[damaged.find("\xDB\xDB")] = 'x';
    EXPECT_FALSE(readPrintout(damaged));
}

}  // namespace
}  // namespace numcross::testing
