// SPDX-License-Identifier: MIT
// Standard error while the screen is up: collected, and written out in order once it is down.
#include "posix/stderr_capture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <optional>
#include <string>

#include "files.h"

namespace numcross::testing {
namespace {

// Standard error goes to a file of the test's for the fixture's life: it stands for the terminal.
struct StderrCaptureTest : ::testing::Test {
    TempDir folder;
    std::string path = folder / "terminal";
    int real = -1;
    void SetUp() override {
        int terminal = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(terminal, 0);
        std::fflush(stderr);
        real = dup(STDERR_FILENO);
        dup2(terminal, STDERR_FILENO);
        close(terminal);
    }
    void TearDown() override {
        std::fflush(stderr);
        dup2(real, STDERR_FILENO);
        close(real);
    }
    std::string terminal() const { return readFile(path); }
};

TEST_F(StderrCaptureTest, NothingReachesTheTerminalUntilTheCaptureEndsThenAllOfItInOrder) {
    std::fprintf(stderr, "before\n");
    {
        StderrCapture capture;
        const char line[] = "ALSA lib pcm.c: Unknown PCM default\n";
        ASSERT_EQ(write(STDERR_FILENO, line, sizeof line - 1), static_cast<ssize_t>(sizeof line - 1));
        std::fprintf(stderr, "from stdio\n");
        std::cerr << "from iostreams\n";
        if (pid_t child = fork(); child == 0) {  // a program started meanwhile writes there too
            execlp("sh", "sh", "-c", "echo from a child >&2", static_cast<char*>(nullptr));
            _exit(127);
        } else {
            waitpid(child, nullptr, 0);
        }
        EXPECT_EQ(terminal(), "before\n");
    }
    std::fprintf(stderr, "after\n");
    std::fflush(stderr);
    EXPECT_EQ(terminal(),
              "before\nALSA lib pcm.c: Unknown PCM default\nfrom stdio\nfrom iostreams\nfrom a child\nafter\n");
}

TEST_F(StderrCaptureTest, MoreThanAPipeCouldHoldDoesNotBlockTheWriter) {
    std::string big(200000, 'x');
    {
        StderrCapture capture;
        std::cerr << big << std::flush;
    }
    EXPECT_EQ(terminal().size(), big.size());
}

// The capture is made wherever TMPDIR points, a folder that is not there or one that takes no files.
TEST_F(StderrCaptureTest, CollectsWhateverTmpdirSays) {
    struct RestoredTmpdir {
        std::optional<std::string> value;
        RestoredTmpdir() {
            if (const char* set = std::getenv("TMPDIR")) value = set;
        }
        ~RestoredTmpdir() { value ? setenv("TMPDIR", value->c_str(), 1) : unsetenv("TMPDIR"); }
    } restored;
    for (const char* tmpdir : {"/nonexistent", "/proc"}) {
        setenv("TMPDIR", tmpdir, 1);
        {
            StderrCapture capture;
            std::cerr << "ALSA lib confmisc.c: cannot find card '0'\n" << std::flush;
            EXPECT_EQ(terminal(), "") << "TMPDIR=" << tmpdir;
        }
        EXPECT_EQ(terminal(), "ALSA lib confmisc.c: cannot find card '0'\n") << "TMPDIR=" << tmpdir;
        ASSERT_EQ(ftruncate(STDERR_FILENO, 0), 0);
        lseek(STDERR_FILENO, 0, SEEK_SET);
    }
}

// Without a file to collect in, what is written while the screen is up is lost, not shown.
TEST_F(StderrCaptureTest, WithoutAFileToCollectInNothingReachesTheTerminal) {
    {
        StderrCapture capture([] { return -1; });
        std::cerr << "ALSA lib pcm.c: Unknown PCM default\n" << std::flush;
        std::fprintf(stderr, "from stdio\n");
        std::fflush(stderr);
    }
    std::cerr << "after\n" << std::flush;
    EXPECT_EQ(terminal(), "after\n");
}

}  // namespace
}  // namespace numcross::testing
