// SPDX-License-Identifier: MIT
// How long programs take from their spawn to their exit, spawned side by side with posix_spawn
// (no interpreter between the runs):
//   spawn_times RUNS [--until TEXT] PROGRAM [ARG...] [-- [--until TEXT] PROGRAM [ARG...]]...
// The programs take turns, RUNS times each, their standard output and error to /dev/null; each
// one's least and median time is printed in milliseconds. With --until, the program runs in a
// terminal of 80 x 25 (a pseudo-terminal of its own, TERM as given) and its time is until TEXT has
// come out (the last text of a first screen, say); then it is killed.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Program {
    std::vector<char*> argv;
    std::string until;  // empty: until it exits
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "spawn_times: %s\n", what.c_str());
    std::exit(1);
}

// A new pseudo-terminal of 80 x 25: its master, and the name of the side the program opens.
int openTerminal(std::string& name) {
    int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) fail("no pseudo-terminal");
    name = ptsname(master);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ioctl(master, TIOCSWINSZ, &size);
    return master;
}

// Reads the terminal until the text has come out; false if the program closed it first.
bool readUntil(int master, const std::string& text) {
    std::string seen;
    char buffer[65536];
    for (;;) {
        pollfd ready{master, POLLIN, 0};
        if (poll(&ready, 1, 10000) <= 0) return false;
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(got));
        if (seen.find(text) != std::string::npos) return true;
    }
}

double runOnce(Program& program) {
    std::vector<char*>& argv = program.argv;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    int master = -1;
    std::string terminal;
    if (program.until.empty()) {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    } else {
        // A session of its own, whose controlling terminal is the one opened first.
        master = openTerminal(terminal);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal.c_str(), O_RDWR, 0);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
        posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    }
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0) fail("cannot start " + std::string(argv[0]) + ": " + std::strerror(error));
    bool shown = master < 0 || readUntil(master, program.until);
    auto end = std::chrono::steady_clock::now();  // of the text; of the exit below
    int status = 0;
    if (master >= 0) kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0) {
    }
    if (master < 0) end = std::chrono::steady_clock::now();
    if (master >= 0) {
        close(master);
        if (!shown) fail(std::string(argv[0]) + " never showed \"" + program.until + "\"");
        return std::chrono::duration<double, std::milli>(end - start).count();
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "spawn_times: %s failed (status %d)\n", argv[0], status);
        std::exit(1);
    }
    return std::chrono::duration<double, std::milli>(end - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || std::atoi(argv[1]) <= 0) {
        std::fprintf(stderr, "usage: spawn_times RUNS PROGRAM [ARG...] [-- PROGRAM [ARG...]]...\n");
        return 2;
    }
    const int runs = std::atoi(argv[1]);
    std::vector<Program> programs(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            programs.emplace_back();
        } else if (std::strcmp(argv[i], "--until") == 0 && programs.back().argv.empty() && i + 1 < argc) {
            programs.back().until = argv[++i];
        } else {
            programs.back().argv.push_back(argv[i]);
        }
    }
    std::vector<std::vector<double>> times(programs.size());
    for (Program& program : programs) {
        if (program.argv.empty()) return std::fprintf(stderr, "spawn_times: an empty program\n"), 2;
        program.argv.push_back(nullptr);
        runOnce(program);  // once first, so that every file is in the page cache
    }
    for (int run = 0; run < runs; ++run)
        for (std::size_t p = 0; p < programs.size(); ++p) times[p].push_back(runOnce(programs[p]));
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double>& t = times[p];
        std::sort(t.begin(), t.end());
        std::string command;
        for (char* word : programs[p].argv)
            if (word) command += (command.empty() ? "" : " ") + std::string(word);
        if (!programs[p].until.empty()) command += "  (in a terminal, until \"" + programs[p].until + "\")";
        std::printf("%7.3f / %7.3f ms  %s\n", t.front(), t[t.size() / 2], command.c_str());
    }
    return 0;
}
