// SPDX-License-Identifier: MIT
// The floor of a game drawn through terminfo: the locale's character type set, libtinfo loaded by
// name and the terminal's entry read, the terminal's modes taken, and a screen's bytes (the file
// given, as the game's first screen was captured) written in one write; then it waits for the
// signal that ends it. spawn_times --pty measures the game's start beside it.
//
// Usage: numcross_terminfo_screen FILE
#include <dlfcn.h>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: numcross_terminfo_screen FILE\n", stderr);
        return 2;
    }
    std::vector<char> screen;
    int file = open(argv[1], O_RDONLY | O_CLOEXEC);
    char buffer[65536];
    for (ssize_t count; file >= 0 && (count = read(file, buffer, sizeof buffer)) > 0;)
        screen.insert(screen.end(), buffer, buffer + count);
    if (file < 0 || screen.empty()) {
        std::perror(argv[1]);
        return 1;
    }
    close(file);
    std::setlocale(LC_CTYPE, "");
    void* library = dlopen("libtinfo.so.6", RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) library = dlopen("libncurses.so.6", RTLD_NOW | RTLD_LOCAL);
    auto setupterm = library ? reinterpret_cast<int (*)(const char*, int, int*)>(dlsym(library, "setupterm")) : nullptr;
    int error = 0;
    if (setupterm == nullptr || setupterm(nullptr, STDOUT_FILENO, &error) != 0) {
        std::fputs("numcross_terminfo_screen: no terminfo entry for this terminal\n", stderr);
        return 1;
    }
    termios modes{};
    if (tcgetattr(STDIN_FILENO, &modes) == 0) {
        termios game = modes;
        game.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &game);
    }
    if (write(STDOUT_FILENO, screen.data(), screen.size()) < 0) return 1;
    pause();
    return 0;
}
