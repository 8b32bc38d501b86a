// SPDX-License-Identifier: MIT
#include "posix/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "posix/signals.h"

namespace numcross {

// Neither depends on TMPDIR nor is left behind: memory where the kernel gives it, else an unnamed
// file in /tmp (O_TMPFILE, where its file system can).
int anonymousFile() {
    int fd = memfd_create("numcross-stderr", MFD_CLOEXEC);
    if (fd < 0) fd = open("/tmp", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    return fd;
}

namespace {

// Goes on after a short or interrupted write; on another error the rest is given up.
void writeAll(int fd, const char* bytes, ssize_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, static_cast<size_t>(count));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes += written;
        count -= written;
    }
}

}  // namespace

StderrCapture::StderrCapture(int (*collectIn)()) {
    collected_ = collectIn();
    collecting_ = collected_ >= 0;
    if (!collecting_) collected_ = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (collected_ < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    // Text still buffered belongs to the real standard error, so it leaves before the switch.
    std::fflush(stderr);
    // Undone completely: collected_ at -1 makes the destructor do nothing.
    if (saved_ < 0 || dup2(collected_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        close(collected_);
        saved_ = collected_ = -1;
        collecting_ = false;
        return;
    }
    // -1 stands for /dev/null, which is open for writing only and has nothing to copy.
    crash::copyStandardErrorFrom(collecting_ ? collected_ : -1, saved_);
}

StderrCapture::~StderrCapture() {
    if (collected_ < 0) return;
    // Disarmed first, so that a fatal signal's handler no longer uses descriptors about to be
    // closed.
    crash::standardErrorReleased();
    // Still goes to the collected file, and so is written out below in its place.
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    char buffer[4096];
    ssize_t count;
    // Read by offset, because collecting left the file's shared position at its end.
    off_t at = 0;
    while (collecting_ &&
           ((count = pread(collected_, buffer, sizeof buffer, at)) > 0 || (count < 0 && errno == EINTR))) {
        if (count < 0) continue;
        writeAll(STDERR_FILENO, buffer, count);
        at += count;
    }
    close(collected_);
}

}  // namespace numcross
