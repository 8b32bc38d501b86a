// SPDX-License-Identifier: MIT
// Times programs as a shell starts them, with no interpreter between the runs: each run is one
// posix_spawn and one wait, the commands taking turns round after round so that whatever else the
// machine does falls on all of them alike. Each round takes them in an order of its own, shuffled,
// so that none always starts right after the same other one, whose end (the kernel's work on its
// memory and its terminal goes on after the wait) would fall on it alone.
//
// Usage: numcross_spawn_times [--runs N] [--pty ROWS] [--quiet MS] -- COMMAND... [-- COMMAND...]
// Without --pty, a run is from the spawn to the end of the program, its output to /dev/null. With
// --pty, the program runs on a pseudo-terminal of ROWS x 80 of this program's own (its controlling
// terminal), and a run is from the spawn to the last byte it writes before it has been quiet for
// MS milliseconds (300 unless given): the end of its first screen. It is then sent SIGTERM.
// Prints, for each command, the least and the median of its runs in milliseconds.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <numeric>
#include <random>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "numcross_spawn_times: %s: %s\n", what.c_str(), std::strerror(errno));
    std::exit(1);
}

pid_t spawn(std::vector<char*>& argv, const posix_spawn_file_actions_t& actions, const posix_spawnattr_t& attributes) {
    pid_t pid = 0;
    int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    if (error != 0) {
        errno = error;
        fail(std::string("cannot start ") + argv[0]);
    }
    return pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) fail("waitpid");
    return status;
}

// From the spawn to the end of the program.
double toItsEnd(std::vector<char*>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    auto started = Clock::now();
    int status = waitFor(spawn(argv, actions, attributes));
    double took = std::chrono::duration<double>(Clock::now() - started).count();
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "numcross_spawn_times: %s did not succeed\n", argv[0]);
        std::exit(1);
    }
    return took;
}

// From the spawn to the last byte before `quiet` of silence, on a terminal of its own.
double toItsFirstScreen(std::vector<char*>& argv, int rows, int quietMs) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) fail("posix_openpt");
    winsize size{};
    size.ws_row = static_cast<unsigned short>(rows);
    size.ws_col = 80;
    if (ioctl(master, TIOCSWINSZ, &size) != 0) fail("TIOCSWINSZ");
    std::string slave = ptsname(master);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // After the new session: the first terminal it opens becomes its controlling terminal.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    auto started = Clock::now();
    pid_t pid = spawn(argv, actions, attributes);
    auto lastByte = started;
    char buffer[65536];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        int count = poll(&ready, 1, quietMs);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) break;
        lastByte = Clock::now();
    }
    kill(pid, SIGTERM);
    // What it writes on its way out is read, so that it never waits on a full terminal.
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 2000) <= 0 || read(master, buffer, sizeof buffer) <= 0) break;
    }
    waitFor(pid);
    close(master);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    return std::chrono::duration<double>(lastByte - started).count();
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 60, rows = 0, quietMs = 300;
    bool understood = true;
    int at = 1;
    for (; at + 1 < argc && std::strcmp(argv[at], "--") != 0; at += 2) {
        std::string option = argv[at];
        int* value = option == "--runs" ? &runs : option == "--pty" ? &rows : option == "--quiet" ? &quietMs : nullptr;
        if (value == nullptr) understood = false;
        if (value != nullptr) *value = std::atoi(argv[at + 1]);
    }
    std::vector<std::vector<char*>> commands;
    if (at < argc && std::strcmp(argv[at], "--") != 0) understood = false;
    for (; understood && at < argc; ++at) {
        if (std::strcmp(argv[at], "--") == 0) {
            commands.emplace_back();
        } else {
            commands.back().push_back(argv[at]);
        }
    }
    std::erase_if(commands, [](const std::vector<char*>& words) { return words.empty(); });
    if (!understood || commands.empty() || runs < 1 || rows < 0 || quietMs < 1) {
        std::fprintf(
            stderr, "usage: numcross_spawn_times [--runs N] [--pty ROWS] [--quiet MS] -- COMMAND... [-- COMMAND...]\n");
        return 2;
    }
    for (auto& words : commands) words.push_back(nullptr);
    std::vector<std::vector<double>> times(commands.size());
    std::vector<std::size_t> order(commands.size());
    std::iota(order.begin(), order.end(), 0);
    std::mt19937 shuffler(2027);  // the same orders in every run of the timer
    for (int round = 0; round < runs; ++round) {
        std::shuffle(order.begin(), order.end(), shuffler);
        for (std::size_t i : order) {
            times[i].push_back(rows > 0 ? toItsFirstScreen(commands[i], rows, quietMs) : toItsEnd(commands[i]));
        }
    }
    for (std::size_t i = 0; i < commands.size(); ++i) {
        std::sort(times[i].begin(), times[i].end());
        std::string command;
        for (char* word : commands[i])
            if (word != nullptr) command += (command.empty() ? "" : " ") + std::string(word);
        std::printf("%.2f / %.2f ms  %s\n", 1000 * times[i].front(), 1000 * times[i][times[i].size() / 2],
                    command.c_str());
    }
    return 0;
}
