// SPDX-License-Identifier: MIT
#include "posix/printer_file.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>

namespace numcross {

const char* printerMessage(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT: return "Out of paper";
        case EPIPE:
        case ENXIO:
        case ENODEV:
        case EBADF: return "Device fault";
        default: return "Device I/O error";
    }
}

FilePrinter::~FilePrinter() {
    if (fd_ > STDOUT_FILENO) ::close(fd_);
}

void FilePrinter::open() {
    if (path_ == "-") {
        // Standard output is shared with whoever started us, so its flags stay as they are; if
        // it blocks, it is written only once poll finds room, and no more than a pipe takes at once.
        fd_ = STDOUT_FILENO;
        int flags = fcntl(fd_, F_GETFL);
        nonBlocking_ = flags != -1 && (flags & O_NONBLOCK) != 0;
    } else {
        // Non-blocking for good: a FIFO with no reader fails at once instead of waiting for one,
        // and a device that takes nothing leaves the wait to send, where it can end.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
        // As a printer that is not there: the console's message, with the system's reason beside it
        // (but for a FIFO that no one reads, which is a printer off line, as the message says).
        if (fd_ < 0) throw PrinterFailure("Device timeout", errno == ENXIO ? "" : std::strerror(errno));
        nonBlocking_ = true;
    }
    struct stat file {};
    regularFile_ = fstat(fd_, &file) == 0 && S_ISREG(file.st_mode);
}

bool FilePrinter::beginPrintout(double maxWait) {
    if (fd_ < 0) open();
    if (!regularFile_) return true;
    // The lock is asked for without blocking, so that the wait for it is spent in slices like
    // the wait for room, between which the console looks at keys, signals and the timeout.
    auto lock = [this] {
        if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return locked_ = true;
        // Where the file system has no locks, printing goes on without one.
        return errno != EWOULDBLOCK && errno != EINTR;
    };
    if (lock()) return true;
    ::poll(nullptr, 0, static_cast<int>(std::ceil(std::max(maxWait, 0.0) * 1000)));
    return lock();
}

void FilePrinter::endPrintout() {
    if (!locked_) return;
    ::flock(fd_, LOCK_UN);
    locked_ = false;
}

std::size_t FilePrinter::send(std::string_view bytes, double maxWait) {
    if (fd_ < 0) open();
    if (bytes.empty()) return 0;
    // A write is tried first where it cannot block: a pipe can have room in its last page while
    // poll, which counts whole pages, reports none.
    if (nonBlocking_) {
        if (auto taken = write(bytes)) return *taken;
    }
    int waitMilliseconds = static_cast<int>(std::ceil(std::max(maxWait, 0.0) * 1000));
    pollfd room{fd_, POLLOUT, 0};
    int ready = ::poll(&room, 1, waitMilliseconds);
    if (ready < 0 && errno != EINTR) throw PrinterFailure(printerMessage(errno));
    if (ready <= 0) return 0;                      // no room in time, or a signal: the console decides what follows
    if (auto taken = write(bytes)) return *taken;  // POLLERR and POLLHUP come back as the write's error
    // A device that claims room it does not have would make the console spin: the wait is spent
    // here as if it had claimed none.
    ::poll(nullptr, 0, waitMilliseconds);
    return 0;
}

std::optional<std::size_t> FilePrinter::write(std::string_view bytes) {
    ssize_t written = ::write(fd_, bytes.data(), std::min<std::size_t>(bytes.size(), PIPE_BUF));
    if (written >= 0) return static_cast<std::size_t>(written);
    if (errno == EAGAIN || errno == EWOULDBLOCK) return std::nullopt;
    if (errno == EINTR) return 0;
    throw PrinterFailure(printerMessage(errno));
}

}  // namespace numcross
