// SPDX-License-Identifier: MIT
// The terminal's wait on a pseudo-terminal: its deadline is on the time of the clock it is given.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "posix/clock.h"
#include "terminal/terminal.h"

namespace numcross::testing {
namespace {

// The steady clock's time, shifted: a wait on the console's deadlines must keep to this one.
struct ShiftedClock : Clock {
    explicit ShiftedClock(double shift) : shift(shift) {}
    TimeOfDay timeOfDay() override { return real.timeOfDay(); }
    double now() override { return real.now() + shift; }
    SystemClock real;
    double shift;
};

// Runs the terminal in a child whose standard input and output are the pseudo-terminal's; the
// child's status says whether each wait lasted until the clock reached its deadline.
int waitsInChild(double shift) {
    int master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
    pid_t child = fork();
    if (child == 0) {
        alarm(5);  // a wait that keeps to another clock may not end at all
        int terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
        dup2(terminal, STDIN_FILENO);
        dup2(terminal, STDOUT_FILENO);
        setenv("TERM", "xterm", 1);
        ShiftedClock clock(shift);
        int early = 0;
        {
            Terminal device(clock);
            for (double wait : {0.05, 0.2}) {
                double deadline = clock.now() + wait;
                device.waitUntil(deadline);
                if (clock.now() < deadline) ++early;
            }
        }
        _exit(early);
    }
    // What the terminal writes is read meanwhile, so that it never waits for room.
    int status = 0;
    char bytes[4096];
    fcntl(master, F_SETFL, O_NONBLOCK);
    while (waitpid(child, &status, WNOHANG) == 0) {
        while (read(master, bytes, sizeof bytes) > 0) {}
        usleep(10000);
    }
    close(master);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(TerminalWait, EndsAtTheDeadlineOfTheClockItIsGiven) {
    for (double shift : {-1000.0, 0.0, 1000.0})
        EXPECT_EQ(waitsInChild(shift), 0)
            << "a clock " << shift << " s from the steady clock (100 + a signal: it hung)";
}

}  // namespace
}  // namespace numcross::testing
