// SPDX-License-Identifier: MIT
#include "posix/font_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>

#include "base/reasons.h"

namespace numcross {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr const char* tooLarge = "larger than 1 MB, too large for a font";

std::string kindOfFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

// The bytes of a regular file, at most Font::maxFileBytes of them. Opened without waiting (a
// FIFO with no writer would hold the open) and looked at before a byte is read, so that a
// directory, a device that never ends or a FIFO is refused, never read.
Bytes readFontFile(const std::string& path) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) throw FontError("cannot open the font " + path + ": " + systemReason(errno));
    struct Closer {
        int fd;
        ~Closer() { close(fd); }
    } closer{fd};
    struct stat status {};
    if (fstat(fd, &status) != 0) throw FontError(path + ": " + systemReason(errno));
    if (!S_ISREG(status.st_mode)) throw FontError(path + ": " + kindOfFile(status.st_mode) + ", not a font file");
    if (static_cast<std::uintmax_t>(status.st_size) > Font::maxFileBytes)
        throw FontError(path + ": the file is " + tooLarge);
    // One byte more than the file's size, to see a file that grew; never more than the limit and one.
    Bytes bytes(static_cast<std::size_t>(status.st_size) + 1);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            if (filled > Font::maxFileBytes) break;
            bytes.resize(std::min(2 * filled, Font::maxFileBytes + 1));
        }
        ssize_t got = read(fd, bytes.data() + filled, bytes.size() - filled);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) throw FontError(path + ": cannot read it: " + systemReason(errno));
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled > Font::maxFileBytes) throw FontError(path + ": the file is " + tooLarge);
    bytes.resize(filled);
    return bytes;
}

}  // namespace

Font readFont(const std::string& path) {
    Bytes bytes = readFontFile(path);
    try {
        return Font::fromBytes(bytes);
    } catch (const FontError& e) {
        throw FontError(path + ": " + e.what());
    }
}

Font consoleFont(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 && errno == ENOENT)
        throw FontError("the screen font " + path + " is missing: install the package console-data");
    return readFont(path);
}

}  // namespace numcross
