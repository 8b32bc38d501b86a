// SPDX-License-Identifier: MIT
// How long programs take from their spawn to their exit, spawned side by side with posix_spawn
// (no interpreter between the runs): spawn_times RUNS PROGRAM [ARG...] [-- PROGRAM [ARG...]]...
// The programs take turns, RUNS times each, their standard output and error to /dev/null; each
// one's least and median time is printed in milliseconds.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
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

double runOnce(std::vector<char*>& argv) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    auto start = std::chrono::steady_clock::now();
    pid_t pid;
    int error = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        std::fprintf(stderr, "spawn_times: cannot start %s: %s\n", argv[0], std::strerror(error));
        std::exit(1);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    auto end = std::chrono::steady_clock::now();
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
    std::vector<std::vector<char*>> programs(1);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) {
            programs.emplace_back();
        } else {
            programs.back().push_back(argv[i]);
        }
    }
    std::vector<std::vector<double>> times(programs.size());
    for (auto& program : programs) {
        if (program.empty()) return std::fprintf(stderr, "spawn_times: an empty program\n"), 2;
        program.push_back(nullptr);
        runOnce(program);  // once first, so that every file is in the page cache
    }
    for (int run = 0; run < runs; ++run)
        for (std::size_t p = 0; p < programs.size(); ++p) times[p].push_back(runOnce(programs[p]));
    for (std::size_t p = 0; p < programs.size(); ++p) {
        std::vector<double>& t = times[p];
        std::sort(t.begin(), t.end());
        std::string command;
        for (char* word : programs[p])
            if (word) command += (command.empty() ? "" : " ") + std::string(word);
        std::printf("%7.3f / %7.3f ms  %s\n", t.front(), t[t.size() / 2], command.c_str());
    }
    return 0;
}
