#include "posix/stderr_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace numcross {

namespace {

int temporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string path = std::string(dir && *dir ? dir : "/tmp") + "/numcross-stderr-XXXXXX";
    int fd = mkostemp(path.data(), O_CLOEXEC);
    if (fd >= 0) unlink(path.c_str());
    return fd;
}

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

StderrCapture::StderrCapture() {
    collected_ = temporaryFile();
    if (collected_ < 0) return;
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    std::cerr.flush();
    std::fflush(stderr);
    if (saved_ < 0 || dup2(collected_, STDERR_FILENO) < 0) {
        if (saved_ >= 0) close(saved_);
        close(collected_);
        saved_ = collected_ = -1;
    }
}

StderrCapture::~StderrCapture() {
    if (collected_ < 0) return;
    std::cerr.flush();
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    char buffer[4096];
    ssize_t count;
    off_t at = 0;
    while ((count = pread(collected_, buffer, sizeof buffer, at)) > 0 || (count < 0 && errno == EINTR)) {
        if (count < 0) continue;
        writeAll(STDERR_FILENO, buffer, count);
        at += count;
    }
    close(collected_);
}

}  // namespace numcross
