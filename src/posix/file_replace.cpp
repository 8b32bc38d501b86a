// SPDX-License-Identifier: MIT
#include "posix/file_replace.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <utility>

#include "base/reasons.h"

namespace numcross {

namespace {

[[noreturn]] void fail(const std::string& what, int error) {
    throw FileWriteError(what.empty() ? systemReason(error) : what + ": " + systemReason(error));
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Where the path leads: the last name of its chain of symbolic links (which need not exist yet),
// and whether a link on the way is one of /proc's links to an open descriptor, whose target is
// no name of the file system at all.
struct Destination {
    std::string path;
    bool descriptor = false;
};

Destination follow(std::string path) {
    for (int hop = 0; hop < 40; ++hop) {
        if (char* folder = realpath(folderOf(path).c_str(), nullptr)) {
            bool inProc = startsWith(folder, "/proc/");
            std::free(folder);
            if (inProc) return {path, true};
        }
        struct stat link {};
        if (lstat(path.c_str(), &link) != 0) {
            if (errno == ENOENT) return {path, false};  // a new file, or the target of a dangling link
            fail("", errno);
        }
        if (!S_ISLNK(link.st_mode)) return {path, false};
        char target[PATH_MAX];
        ssize_t length = readlink(path.c_str(), target, sizeof target - 1);
        if (length < 0) fail("", errno);
        std::string next(target, static_cast<std::size_t>(length));
        path = next[0] == '/' ? next : folderOf(path) + "/" + next;
    }
    fail("", ELOOP);
}

// Writes every byte or throws. SIGPIPE is held meanwhile, so that a reader that has gone is the
// error EPIPE here; the signal it raised is taken back unless one was waiting before.
void writeAll(int fd, std::span<const std::uint8_t> bytes) {
    sigset_t pipeSignal, before, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &before);
    sigpending(&pending);
    bool waitingBefore = sigismember(&pending, SIGPIPE) == 1;
    int error = 0;
    for (std::size_t done = 0; done < bytes.size() && error == 0;) {
        ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
        else if (wrote == 0)
            error = ENOSPC;  // a device that takes nothing and says nothing
        else if (errno != EINTR)
            error = errno;
    }
    if (error == EPIPE && !waitingBefore) {
        timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    if (error == EPIPE) throw FileWriteError("its reader has gone");
    if (error != 0) fail("", error);
}

// A device, a FIFO or a descriptor's link: opened as it is, never created, truncated or removed.
void writeInto(const std::string& path, std::span<const std::uint8_t> bytes) {
    // Without waiting for a reader: a FIFO that nobody reads is an error, not a hang.
    int fd = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENXIO) throw FileWriteError("nothing reads from it");
        fail("", errno);
    }
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);  // a slow reader is waited for
    try {
        writeAll(fd, bytes);
        // A regular file behind a descriptor's link keeps no tail of what it held before.
        struct stat status {};
        if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && ftruncate(fd, static_cast<off_t>(bytes.size())) != 0)
            fail("", errno);
    } catch (...) {
        close(fd);
        throw;
    }
    if (close(fd) != 0 && errno != EINTR) fail("", errno);
}

// A temporary file of our own beside the file, created with the mode a new file would get.
std::pair<int, std::string> temporaryBeside(const std::string& path) {
    std::string stem = folderOf(path) + "/." + nameOf(path) + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = stem + std::to_string(attempt) + ".tmp";
        int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd >= 0) return {fd, name};
        if (errno != EEXIST) fail("cannot make a temporary file beside it", errno);
    }
    fail("cannot make a temporary file beside it", EEXIST);
}

// A regular file, or a new one: the bytes go to a temporary file that becomes it only when all
// of them are written and synced.
// The file's mode is kept where it is a regular file.
void replaceRegular(const std::string& path, std::span<const std::uint8_t> bytes) {
    if (nameOf(path).empty()) fail("", EISDIR);
    std::optional<struct stat> old;
    struct stat status {};
    if (lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) old = status;
    auto [fd, temporary] = temporaryBeside(path);
    try {
        if (old) {
            // The file keeps its mode and, where we may give it, its owner.
            if ((old->st_uid != geteuid() || old->st_gid != getegid()) && fchown(fd, old->st_uid, old->st_gid) != 0) {
                // Not ours to give: the file is ours from now on, as any file we rewrite.
            }
            if (fchmod(fd, old->st_mode & 07777) != 0) fail("", errno);
        }
        writeAll(fd, bytes);
        if (fsync(fd) != 0) fail("", errno);
        int closed = close(fd);
        fd = -1;
        if (closed != 0) fail("", errno);
        if (rename(temporary.c_str(), path.c_str()) != 0) fail("", errno);
    } catch (...) {
        if (fd >= 0) close(fd);
        unlink(temporary.c_str());
        throw;
    }
    // The rename is on the disk once its folder is synced; a folder that cannot be is no failure.
    int folder = open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        fsync(folder);
        close(folder);
    }
}

}  // namespace

void replaceFileContents(const std::string& path, std::span<const std::uint8_t> bytes, PathTaken taken) {
    if (path.empty()) fail("", ENOENT);
    if (taken == PathTaken::asItsOwnName) return replaceRegular(path, bytes);
    Destination destination = follow(path);
    struct stat status {};
    bool exists = stat(destination.path.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) fail("", errno);
    if (destination.descriptor || (exists && !S_ISREG(status.st_mode)))
        writeInto(destination.path, bytes);
    else
        replaceRegular(destination.path, bytes);
}

}  // namespace numcross
