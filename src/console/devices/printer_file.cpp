/*
 * Appends print output to a path or standard output, opened at the first send, and turns system
 * errors into PrinterFailure messages.
 */
#include "console/devices/printer_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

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
    // Standard output belongs to the whole program, and -1 means nothing is open.
    if (fd_ > STDOUT_FILENO) ::close(fd_);
}

void FilePrinter::open() {
    if (path_ == "-") {
        fd_ = STDOUT_FILENO;
        return;
    }
    // Without O_NONBLOCK a FIFO with no reader would hang the game; with it, that is a timeout.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd_ < 0) throw PrinterFailure("Device timeout");
    // Once open, writes should block until the device takes bytes, not fail with EAGAIN.
    int flags = fcntl(fd_, F_GETFL);
    if (flags != -1) fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

void FilePrinter::send(std::string_view bytes) {
    if (fd_ < 0) open();
    while (!bytes.empty()) {
        ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw PrinterFailure(printerMessage(errno));
        }
        // A write may be partial: 300 of 1000 bytes taken leaves 700 for the next pass.
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace numcross
