// SPDX-License-Identifier: MIT
// The program itself printing to real destinations from the command line (--print needs no
// terminal), with the ways a destination can fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files.h"
#include "harness.h"

extern char** environ;

namespace numcross::testing {
namespace {

namespace fs = std::filesystem;

struct Result {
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
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, (dir / "stdout").c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "stderr").c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    Result result;
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << args[0];
        return result;
    }
    if (whileRunning) whileRunning();

    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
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
    EXPECT_EQ(readFile(path), printoutAtExampleTime() + printoutAtExampleTime());
}

TEST(PrintCommand, DashPrintsToStandardOutputTheSamePuzzleAsF5InAGame) {
    Result example = runNumcross({"--print", "--seed-time", "12:34:56.78", "--printer", "-"});
    EXPECT_EQ(example.status, 0) << example.err;
    EXPECT_EQ(example.out, printoutAtExampleTime());

    GameRun game(TimeOfDay{7, 5, 3, 1});
    game.keys().at(1, F(5));
    game.start();
    ASSERT_EQ(game.printout().size(), printoutAtExampleTime().size());
    Result other = runNumcross({"--print", "--seed-time", "07:05:03.01", "--printer", "-"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, game.printout());
}

TEST(PrintCommand, DestinationsThatFailEndWithThePrintersMessage) {
    TempDir dir;
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string message;
    } cases[] = {
        // The system's reason where the console's message hides it, the message where it tells.
        {dir / "missing/puzzle.prn", "numcross: the printer " + dir / "missing/puzzle.prn: No such file or directory\n"},
        {dir / "fifo", "numcross: Device timeout (" + dir / "fifo)\n"},  // no reader: opening must not wait for one
        {"/dev/full", "numcross: Out of paper (/dev/full)\n"},
    };
    for (const Case& c : cases) {
        if (c.path == "/dev/full" && !fs::exists(c.path)) continue;
        SCOPED_TRACE(c.path);
        Result result = runNumcross({"--print", "--seed-time", "12:34:56.78", "--printer", c.path});
        EXPECT_EQ(result.status, 1);
        EXPECT_EQ(result.err, c.message);
        EXPECT_EQ(result.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

TEST(PrintCommand, AReaderThatGoesAwayIsADeviceFaultAndKeepsWhatCameBefore) {
    TempDir dir;
    std::string fifo = dir / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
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
    constexpr std::size_t fillerSize = 4096 - 400, wanted = 120;
    ASSERT_EQ(write(filler, std::string(fillerSize, '.').data(), fillerSize), static_cast<ssize_t>(fillerSize));

    std::string received;
    Result result = runNumcross({"--print", "--seed-time", "12:34:56.78", "--printer", fifo}, [&] {
        // The page is full when no printer line (46 characters at most) fits in it any more.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        int queued = 0;
        while (ioctl(reader, FIONREAD, &queued) == 0 && queued < 4096 - 46) {
            if (std::chrono::steady_clock::now() > deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        char buffer[256];
        while (received.size() < fillerSize + wanted) {
            pollfd ready{reader, POLLIN, 0};
            if (poll(&ready, 1, 10000) <= 0) break;
            ssize_t n = read(reader, buffer, std::min(sizeof buffer, fillerSize + wanted - received.size()));
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
        close(reader);
    });
    close(filler);

    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("Device fault"), std::string::npos) << result.err;
    ASSERT_EQ(received.size(), fillerSize + wanted);
    EXPECT_EQ(received.substr(fillerSize), printoutAtExampleTime().substr(0, wanted));
}

}  // namespace
}  // namespace numcross::testing
