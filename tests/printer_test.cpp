// The printer as a file or device, and the program itself printing to real destinations from
// the command line (--print needs no terminal), with the ways a destination can fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <thread>
#include <vector>

#include "console/devices/printer_file.h"
#include "harness.h"

// POSIX leaves the declaration of environ to the program. runNumcross hands it to posix_spawn, so
// the child runs with the environment of the tests.
extern char** environ;

namespace numcross::testing {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps each CR LF as it is. A file that cannot be opened gives an empty string and no
// error, so a caller that must tell missing from empty has to ask fs::exists.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Replaces what the file held. The temporary stream is closed at the end of the statement, so the
// bytes are in the file when this returns.
void writeFile(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// Loaded once, before the tests run. A missing fixture leaves it empty, which shows up as failed
// comparisons and not as an error here.
const std::string printoutAtExampleTime = readFile(std::string(NUMCROSS_FIXTURES) + "/printout-12.34.56.78.prn");

// Owns a fresh directory and deletes it with all its contents at the end of the scope. Don't copy
// it: the first copy to go would take the directory away from the other.
struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp writes the final name over the six X characters, so it needs a writable buffer,
        // and pattern holds the real path afterwards.
        std::string pattern = (fs::temp_directory_path() / "numcross-printer-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    ~TempDir() { fs::remove_all(path); }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};

// ---- FilePrinter ----

TEST(FilePrinter, OpensAtTheFirstByteAndAppends) {
    TempDir dir;
    std::string path = dir / "out.prn";
    { FilePrinter unused(path); }
    // A printer that was never sent anything must leave no file behind, neither while it exists
    // nor after it is gone.
    EXPECT_FALSE(fs::exists(path));

    FilePrinter printer(path);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(printer.send("AB", 1), 2u);
    EXPECT_EQ(readFile(path), "AB");  // there when send returns
    EXPECT_EQ(printer.send("C\r\n", 1), 3u);
    EXPECT_EQ(readFile(path), "ABC\r\n");

    // Text from before the printer was opened has to survive: the new line goes after it.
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
    } cases[] = {
        {dir / "missing/out.prn", "Device timeout"},
        {"/dev/full", "Out of paper"},
    };
    for (const Case& c : cases) {
        // /dev/full is a Linux device on which every write fails with ENOSPC; systems without it
        // skip the case.
        if (c.path == "/dev/full" && !fs::exists(c.path)) continue;
        SCOPED_TRACE(c.path);
        FilePrinter printer(c.path);
        try {
            printer.send("NUMBER CROSS PUZZLE\r\n", 1);
            // Reached only if send returned. ADD_FAILURE records the failure without throwing, so
            // the handler below doesn't see it.
            ADD_FAILURE() << "the send did not fail";
        } catch (const PrinterFailure& failure) {
            EXPECT_STREQ(failure.what(), c.message);
        }
    }
    // The failed open must not have created the parent directory on the way.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// Checks the mapping from errno values alone, with no device involved. A full disk and a used-up
// quota share one message, as do EIO and EACCES.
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
    // Built from dir, so it has to be declared after it. On destruction the body closes the reader
    // first, and only then does dir remove the FIFO.
    std::string path = dir / "fifo";
    int reader = -1;
    FullPipe() {
        if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
        // The reader must come first: a non-blocking open for writing fails with ENXIO while a
        // FIFO has no reader. O_NONBLOCK also lets this open return without a writer and lets
        // drain stop at an empty pipe.
        reader = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        int filler = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        std::string page(4096, '.');
        // Ends when a write would block and returns -1. Closing the filler afterwards loses
        // nothing, because the open reader keeps the pipe and its bytes alive.
        while (write(filler, page.data(), page.size()) > 0) {}
        close(filler);
    }
    ~FullPipe() { close(reader); }
    // Empties the pipe and stops at the first read that gives nothing, whether that means no bytes
    // for now (-1) or no writer left (0).
    void drain() {
        char buffer[4096];
        while (read(reader, buffer, sizeof buffer) > 0) {}
    }
};

TEST(FilePrinter, ADeviceWithoutRoomTakesNothingUntilItHasRoomAgain) {
    FullPipe pipe;
    FilePrinter printer(pipe.path);
    // No room is not an exception: after 0.05 seconds send reports 0 bytes taken, and the caller
    // may offer the same line again. Once drained, the pipe takes all 21 bytes, 19 characters and
    // CR LF.
    EXPECT_EQ(printer.send("NUMBER CROSS PUZZLE\r\n", 0.05), 0u);
    EXPECT_EQ(printer.send("NUMBER CROSS PUZZLE\r\n", 0.05), 0u);
    pipe.drain();
    EXPECT_EQ(printer.send("NUMBER CROSS PUZZLE\r\n", 0.05), 21u);
}

TEST(FilePrinter, ASignalEndsTheWaitForRoom) {
    FullPipe pipe;
    FilePrinter printer(pipe.path);
    struct sigaction action {
    }, before{};
    // An empty handler is enough to interrupt a blocking call. Without one, the default action of
    // SIGUSR1 would end the whole test process.
    action.sa_handler = [](int) {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // as the program has it: no restart
    sigaction(SIGUSR1, &action, &before);
    std::atomic<bool> done{false};
    // The signal has to reach the thread that is inside send; one sent to the process as a whole
    // could be delivered to the signaller instead.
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
    // Stop and join the signaller before the old handler comes back, or a late SIGUSR1 would meet
    // the default action and kill the tests.
    done = true;
    signaller.join();
    sigaction(SIGUSR1, &before, nullptr);
    EXPECT_EQ(taken, 0u);
    EXPECT_LT(waited, std::chrono::seconds(30));  // the signal ended it, not the minute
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
    // Each is set once, at the first check that sees its condition, and stays empty if that never
    // happens. Test for a value before reading it.
    std::optional<double> printing, reported;
    // Each stall is a pair: the number of bytes after which the printer stops, and for how many
    // seconds. The callback keeps this pointer, so the object must stay where it was built.
    explicit StalledPrintout(std::vector<std::pair<std::size_t, double>> stalls) {
        for (auto [after, seconds] : stalls) run.devices.printer.stallAfter(after, seconds);
        run.keys().at(1, F(5)).stopWhen([this] {
            double now = run.devices.clock.now();
            if (!printing && !run.printout().empty()) printing = now;
            if (!reported && shows(run, "Device timeout")) reported = now;
            // The callback only watches; returning false lets the run go on.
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
        // Virtual second of the timeout, or empty if the line gets through. The five seconds count
        // from the last byte taken, not from the start of the line: with a stall of 4 s after byte
        // 5 and an endless one after byte 10, it fails at 4 + 5 = 9. Two stalls of 4 s make 8 s in
        // all and still pass.
        std::optional<double> failsAt;
        // Bytes on the paper at the end: 21 for the whole line with CR LF, 19 when the text went
        // through and only the line end did not.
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
        // Without a failure there is no report on the screen and no time to compare.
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
    // Second 30 is long after the timeout, which comes about five seconds into the stall, so the
    // run can only last until then if the report waits for the key.
    stalled.run.keys().type("x", 30);
    stalled.run.start();
    ASSERT_EQ(stalled.run.exitStatus, 1);
    EXPECT_EQ(stalled.run.exitMessage, "Device timeout");
    // Both must hold a value before they are dereferenced below.
    ASSERT_TRUE(stalled.printing && stalled.reported);
    EXPECT_NEAR(*stalled.reported - *stalled.printing, 5, 0.1);
    EXPECT_GE(stalled.now(), 30);  // the report waited for the key
    EXPECT_TRUE(shows(stalled.run, "Device timeout"));
    EXPECT_TRUE(shows(stalled.run, "Hit any key to return to system"));
    EXPECT_EQ(stalled.run.printout(), printoutAtExampleTime.substr(0, stallAt));
}

TEST(StalledPrinter, F9EndsTheProgramAtOnceEvenBehindAnotherKey) {
    StalledPrintout stalled({{stallAt, PrinterCapture::never}});
    // F1 alone would have to wait for the stalled line, as the next test shows. F9 has to be
    // noticed although F1 is still ahead of it in the queue.
    stalled.run.keys().at(2, F(1)).at(3, F(9));
    stalled.run.start();
    ASSERT_EQ(stalled.run.exitStatus, 0);
    // Just after F9 at second 3, and well before the timeout, which could not come before second
    // 6.
    EXPECT_LT(stalled.now(), 3.1);
    EXPECT_EQ(stalled.run.printout().size(), stallAt);
    EXPECT_EQ(stalled.run.screen().width, 80);
    EXPECT_TRUE(stalled.run.screen().keyLabelLine);
    // Row 25 is left out because the key labels are on it.
    for (int row = 1; row <= 24; ++row) EXPECT_EQ(stalled.run.text(row), std::string(80, ' ')) << row;
    EXPECT_FALSE(stalled.reported);
}

TEST(StalledPrinter, OtherKeysWaitUntilThePrinterHasTakenTheLine) {
    // F5 again: one more whole printout after the first.
    StalledPrintout again({{stallAt, 3}});
    again.run.keys().at(2, F(5));
    again.run.start();
    ASSERT_FALSE(again.run.exitStatus);
    EXPECT_EQ(again.run.printout(), printoutAtExampleTime + printoutAtExampleTime);

    // F1: the solution comes once the stalled line is through, and the printout stops there.
    StalledPrintout solution({{stallAt, 3}});
    solution.run.keys().at(2, F(1));
    solution.run.start();
    ASSERT_FALSE(solution.run.exitStatus);
    EXPECT_EQ(solution.run.text(3, 7, 8), "SOLUTION");
    const std::string& printout = solution.run.printout();
    // More than stallAt bytes and a CR LF at the end show that the interrupted line was finished;
    // being a true beginning of the fixture shows that nothing else was mixed in.
    EXPECT_GT(printout.size(), stallAt);
    EXPECT_TRUE(printout.ends_with("\r\n"));
    EXPECT_TRUE(printoutAtExampleTime.starts_with(printout));

    // An ordinary key: kept in the type-ahead and played after the printout, as if typed then.
    StalledPrintout typed({{stallAt, 3}});
    typed.run.keys().at(2, down()).at(2, down());
    typed.run.start();
    // The same keys on a printer that never stalls. Screen and cursor must come out alike, so the
    // stall neither lost a key nor changed its effect.
    GameRun reference;
    reference.keys().at(1, F(5)).at(2, down()).at(2, down());
    reference.start();
    ASSERT_FALSE(typed.run.exitStatus);
    EXPECT_EQ(typed.run.printout(), printoutAtExampleTime);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(typed.run.text(row), reference.text(row)) << row;
    EXPECT_EQ(typed.run.screen().cursorRow, reference.screen().cursorRow);
}

TEST(StalledPrinter, ASignalEndsTheProgramAtOnce) {
    // The request outlives the run, so the destructor clears it however the test is left;
    // otherwise it could end the runs of later tests.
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
    // The shell's convention for an end by signal: SIGTERM is 15, so the status is 143.
    EXPECT_EQ(stalled.run.exitStatus, 128 + SIGTERM);
    EXPECT_LT(stalled.now(), 2.1);
    EXPECT_EQ(stalled.run.printout().size(), stallAt);
}

TEST(StalledPrinter, PrintingWithoutAScreenEndsWithTheTimeoutAndNoWait) {
    GameRun run;
    run.devices.printer.stallAfter(stallAt, PrinterCapture::never);
    // With reports off the screen, the failure must go straight to the exit status and message. No
    // key is scripted here that could dismiss a report.
    run.console.setFailuresOnScreen(false);
    run.until([&] { printWithoutPlaying(run.game); });
    ASSERT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.exitMessage, "Device timeout");
    EXPECT_FALSE(shows(run, "Hit any key to return to system"));
    EXPECT_EQ(run.printout().size(), stallAt);
}

// ---- The program ----

struct Result {
    // It also stays -1 if the program could not be started or had to be killed at the deadline.
    int status = -1;  // the exit code; -1 if it did not exit by itself
    std::string out;
    std::string err;
};

// Runs the program with standard input from /dev/null; whileRunning gets the chance to act on
// the destination while the program prints.
Result runNumcross(const std::vector<std::string>& arguments, std::function<void()> whileRunning = nullptr) {
    TempDir dir;
    std::vector<std::string> argv{NUMCROSS_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    // These pointers go into the strings of argv, so argv must not change from here until the
    // spawn. The list has to end with a null pointer.
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    // Output goes to files, not pipes, so the program cannot block on output nobody reads yet. The
    // files live in dir and must be read before this function returns.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "stdout").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "stderr").c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Result result;
    // posix_spawn returns the error number itself; 0 means that the child was started.
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << args[0];
        return result;
    }
    // Runs to its end in this thread before the wait begins, so the 20 seconds below count only
    // from then. A child that has ended meanwhile stays available to waitpid.
    if (whileRunning) whileRunning();

    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // With WNOHANG, 0 means still running, which allows a deadline that a blocking wait would not.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // Collects the killed child so that no zombie remains. WIFEXITED is then false, and
            // the status stays -1.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the program did not end";
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
    result.out = readFile(dir / "stdout");
    result.err = readFile(dir / "stderr");
    return result;
}

TEST(PrintCommand, AppendsThePuzzleToThePrinterFile) {
    TempDir dir;
    std::string path = dir / "puzzle.prn";
    for (int run = 1; run <= 2; ++run) {
        Result result = runNumcross({"--print", "--seed-time", "12:34:56.78", "--printer", path});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(result.err, "");
    }
    // Two runs, two copies: the second run must add to the file and not replace it.
    EXPECT_EQ(readFile(path), printoutAtExampleTime + printoutAtExampleTime);
}

TEST(PrintCommand, DashPrintsToStandardOutputTheSamePuzzleAsF5InAGame) {
    Result example = runNumcross({"--print", "--seed-time", "12:34:56.78", "--printer", "-"});
    EXPECT_EQ(example.status, 0) << example.err;
    EXPECT_EQ(example.out, printoutAtExampleTime);

    // The same time of day as 07:05:03.01 on the command line below, so that both make the same
    // puzzle.
    GameRun game(TimeOfDay{7, 5, 3, 1});
    game.keys().at(1, F(5));
    game.start();
    // Makes sure that the game printed in full before its printout serves as the reference.
    ASSERT_EQ(game.printout().size(), printoutAtExampleTime.size());
    Result other = runNumcross({"--print", "--seed-time", "07:05:03.01", "--printer", "-"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, game.printout());
}

TEST(PrintCommand, DestinationsThatFailEndWithThePrintersMessage) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {
        {dir / "missing/puzzle.prn", "Device timeout"},
        {dir / "fifo", "Device timeout"},  // no reader: opening must not wait for one
        {"/dev/full", "Out of paper"},
    };
    for (const Case& c : cases) {
        if (c.path == "/dev/full" && !fs::exists(c.path)) continue;
        SCOPED_TRACE(c.path);
        Result result = runNumcross({"--print", "--seed-time", "12:34:56.78", "--printer", c.path});
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(PrintCommand, AReaderThatGoesAwayIsADeviceFaultAndKeepsWhatCameBefore) {
    TempDir dir;
    std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // O_CLOEXEC matters: had the program inherited this end, the pipe would still have a reader
    // after the close below, and its write would not fail.
    int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    int filler = open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);  // also keeps the reader from seeing an end
    ASSERT_GE(filler, 0);
    // A pipe of one page, nearly full already: the program fills the rest of the page and then
    // waits, for a page is taken back only once it has been read to its end. The reader reads
    // into the program's bytes and leaves; the program can never have finished by then.
    if (fcntl(filler, F_SETPIPE_SZ, 4096) != 4096) {
        close(reader);
        close(filler);
        GTEST_SKIP() << "cannot shrink the pipe";
    }
    // The filler takes 3696 bytes and leaves 400 for the program. The reader takes 3696 + 120 =
    // 3816, which stops short of the end of the page, so no room is freed for the waiting program.
    constexpr std::size_t fillerSize = 4096 - 400, wanted = 120;
    ASSERT_EQ(write(filler, std::string(fillerSize, '.').data(), fillerSize), static_cast<ssize_t>(fillerSize));

    std::string received;
    Result result = runNumcross({"--print", "--seed-time", "12:34:56.78", "--printer", fifo}, [&] {
        // The page is full when no printer line (46 characters at most) fits in it any more.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int queued = 0;
        // Waits until at least 4050 bytes are queued. The deadline keeps a program that prints too
        // little from hanging the test.
        while (ioctl(reader, FIONREAD, &queued) == 0 && queued < 4096 - 46) {
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        char buffer[256];
        while (received.size() < fillerSize + wanted) {
            pollfd ready{reader, POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0) break;
            // The cap keeps the last read from going past 3816 bytes, even if more are waiting.
            ssize_t n = read(reader, buffer, std::min(sizeof buffer, fillerSize + wanted - received.size()));
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        // This was the only reader, so the program's next write fails with EPIPE.
        close(reader);
    });
    close(filler);

    // A status of 1, not -1, shows that the program reported the failure and exited by itself, and
    // was not killed by SIGPIPE.
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Device fault"), std::string::npos) << result.err;
    // Has to hold before the next line, since substr throws if fewer bytes than the filler came
    // in.
    ASSERT_EQ(received.size(), fillerSize + wanted);
    EXPECT_EQ(received.substr(fillerSize), printoutAtExampleTime.substr(0, wanted));
}

}  // namespace
}  // namespace numcross::testing
