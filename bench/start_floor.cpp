// SPDX-License-Identifier: MIT
// The floor of the game's start: every system call the game makes from its main to its first
// screen, in the same order, and nothing else. The streams and the printer checked, the wake-up
// pipe, the signals caught, the kept puzzle's lock taken in FOLDER, standard error collected, the
// terminal's entry read from where terminfo keeps it, the terminal's modes taken, and a screen's
// bytes (the file given, as the game's first screen was captured) written in one write; then it
// waits for the signal that ends it. (A locale whose name says its character set is not loaded
// before the first screen.) spawn_times --pty measures the game's start beside it: what the game
// takes over this is its own work.
//
// Usage: numcross_start_floor SCREEN FOLDER
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void onSignal(int) {}
void onFatal(int, siginfo_t*, void*) {}

char alternateStack[65536];

// The entry of TERM where the game looks first: a folder's letter, then its hexadecimal, folder by
// folder, until one opens.
void readEntry() {
    const char* type = std::getenv("TERM");
    if (type == nullptr || *type == '\0') return;
    std::vector<std::string> folders;
    if (const char* own = std::getenv("TERMINFO")) folders.emplace_back(own);
    if (const char* home = std::getenv("HOME")) folders.push_back(std::string(home) + "/.terminfo");
    for (const char* system : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) folders.emplace_back(system);
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(type[0]));
    for (const std::string& folder : folders) {
        for (const std::string& letter : {std::string(1, type[0]), std::string(hex)}) {
            int fd = open((folder + "/" + letter + "/" + type).c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;
            struct stat status {};
            fstat(fd, &status);
            char entry[32768];
            while (read(fd, entry, sizeof entry) > 0) {}
            close(fd);
            return;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: numcross_start_floor SCREEN FOLDER\n", stderr);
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

    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) fcntl(fd, F_GETFD);
    struct stat status {};
    stat("/dev/null", &status);  // the printer, which must not be the game's own terminal
    stat("/dev/tty", &status);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        if (isatty(fd)) fstat(fd, &status);

    int wakeup[2];
    if (pipe2(wakeup, O_NONBLOCK | O_CLOEXEC) != 0) return 1;

    struct sigaction ending {}, old{};
    ending.sa_handler = onSignal;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(signal, &ending, nullptr);
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    ignored.sa_flags = SA_RESTART;
    sigaction(SIGPIPE, &ignored, &old);
    stack_t stack{}, oldStack{};
    sigaltstack(nullptr, &oldStack);
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    struct sigaction fatal {};
    fatal.sa_sigaction = onFatal;
    fatal.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigfillset(&fatal.sa_mask);
    std::vector<int> fatalSignals{SIGSEGV, SIGABRT, SIGBUS,    SIGFPE,  SIGILL,  SIGSYS, SIGTRAP, SIGUSR1, SIGUSR2,
                                  SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGIO,  SIGPWR,  SIGSTKFLT};
    for (int signal = SIGRTMIN + 2; signal <= SIGRTMAX; ++signal) fatalSignals.push_back(signal);
    for (int signal : fatalSignals) sigaction(signal, &fatal, &old);
    sigaction(SIGXFSZ, &ignored, nullptr);
    isatty(STDIN_FILENO);
    isatty(STDOUT_FILENO);

    std::string folder = argv[2];
    mkdir(folder.c_str(), 0700);
    std::string lockPath = folder + "/12.34.56.78.lock";
    int lock = open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (lock < 0 || flock(lock, LOCK_EX | LOCK_NB) != 0) return 1;
    struct stat held {}, named{};
    fstat(lock, &held);
    lstat(lockPath.c_str(), &named);
    lstat((folder + "/12.34.56.78").c_str(), &named);

    int collected = memfd_create("numcross-stderr", MFD_CLOEXEC);
    int saved = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (collected < 0 || saved < 0 || dup2(collected, STDERR_FILENO) < 0) return 1;
    struct sigaction job {};
    job.sa_handler = onSignal;
    job.sa_flags = SA_RESTART;
    for (int signal : {SIGTSTP, SIGCONT, SIGWINCH}) sigaction(signal, &job, &old);

    readEntry();
    termios modes{}, shell{};
    tcgetattr(STDOUT_FILENO, &modes);
    isatty(STDIN_FILENO);
    if (tcgetattr(STDIN_FILENO, &shell) == 0) {
        termios game = shell;
        game.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL);
        game.c_iflag &= ~static_cast<tcflag_t>(ICRNL | IXON | IXOFF);
        tcsetattr(STDIN_FILENO, TCSADRAIN, &game);
    }
    winsize size{};
    ioctl(STDOUT_FILENO, TIOCGWINSZ, &size);
    pollfd keys{STDIN_FILENO, POLLIN, 0};
    poll(&keys, 1, 0);
    if (write(STDOUT_FILENO, screen.data(), screen.size()) < 0) return 1;
    pause();
    return 0;
}
