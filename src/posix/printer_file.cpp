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
#include <cctype>
#include <cmath>
#include <span>

#include "base/cp437.h"
#include "base/reasons.h"
#include "posix/file_replace.h"
#include "posix/printout_sheet.h"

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

Rendition renditionOf(const std::string& path) {
    auto endsWith = [&](std::string_view suffix) {
        if (path.size() <= suffix.size()) return false;
        std::string_view end = std::string_view(path).substr(path.size() - suffix.size());
        for (std::size_t i = 0; i < suffix.size(); ++i) {
            if (std::tolower(static_cast<unsigned char>(end[i])) != suffix[i]) return false;
        }
        return true;
    };
    if (endsWith(".txt")) return Rendition::text;
    if (endsWith(".pdf")) return Rendition::pdf;
    return Rendition::exact;
}

namespace {

// Cairo draws the sheet; without it no PDF can be had, which the player hears of at the first one.
void needCairo() {
    std::string failure;
    if (!SheetPdf::available(failure)) throw PrinterFailure("Device fault", failure + ": no PDF is written");
}

}  // namespace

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
        if (fd_ < 0) throw PrinterFailure("Device timeout", errno == ENXIO ? "" : systemReason(errno));
        nonBlocking_ = true;
    }
    struct stat file {};
    regularFile_ = fstat(fd_, &file) == 0 && S_ISREG(file.st_mode);
}

bool FilePrinter::beginPrintout(double maxWait) {
    if (rendition_ == Rendition::pdf) {
        needCairo();
        return true;  // the file is replaced whole, never shared line by line
    }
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
    switch (rendition_) {
        case Rendition::exact: return sendBytes(bytes, maxWait);
        case Rendition::text: return sendText(bytes, maxWait);
        case Rendition::pdf: return sendPdf(bytes);
    }
    return 0;
}

std::size_t FilePrinter::sendText(std::string_view bytes, double maxWait) {
    // First what is left of a character the device took part of: the bytes before it are taken.
    if (!unsent_.empty()) {
        unsent_.erase(0, sendBytes(unsent_, maxWait));
        return 0;
    }
    // The same lines in UTF-8, ending LF.
    std::string text;
    std::vector<std::size_t> ends;  // where each byte's character ends in the text
    for (char c : bytes) {
        appendPrintoutText(text, static_cast<unsigned char>(c));
        ends.push_back(text.size());
    }
    std::size_t written = text.empty() ? 0 : sendBytes(text, maxWait);
    if (text.empty()) return bytes.size();
    // The bytes whose characters were begun are taken; the rest of the last one goes out first next.
    std::size_t taken = 0;
    while (taken < ends.size() && (taken == 0 ? 0 : ends[taken - 1]) < written) ++taken;
    if (taken > 0) unsent_ = text.substr(written, ends[taken - 1] - written);
    return taken;
}

std::size_t FilePrinter::sendPdf(std::string_view bytes) {
    needCairo();
    sheet_ += bytes;
    // A printout begins at its title line; one cut short before it is dropped.
    constexpr std::string_view title = "NUMBER CROSS PUZZLE\r\n";
    std::size_t start = sheet_.rfind(title);
    while (start != std::string::npos && start != 0 && sheet_.compare(start - 2, 2, "\r\n") != 0)
        start = start == 0 ? std::string::npos : sheet_.rfind(title, start - 1);
    if (start == std::string::npos) {
        sheet_.clear();  // no printout of the game's: nothing to draw
        return bytes.size();
    }
    sheet_.erase(0, start);
    if (std::optional<PuzzleSheet> sheet = readPrintout(sheet_)) {
        sheet_.clear();
        std::string failure;
        std::optional<std::vector<std::uint8_t>> pdf = SheetPdf::draw(*sheet, localPaper(), failure);
        if (!pdf) throw PrinterFailure("Device fault", failure + ": no PDF is written");
        try {
            replaceFileContents(path_, *pdf);
        } catch (const FileWriteError& error) {
            throw PrinterFailure("Device I/O error", error.what());
        }
    }
    return bytes.size();
}

std::size_t FilePrinter::sendBytes(std::string_view bytes, double maxWait) {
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
