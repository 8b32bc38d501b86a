/*
 * Stores each puzzle in progress in a file named after its time of day, and finds one again to
 * play on. keep makes the folders and hands the puzzle's text to replaceFileContents; find lists
 * candidates, checks them in turn and returns the first that passes. One that fails is renamed by
 * setAside to a name timeOfName does not accept, so later searches pass over it. keep and forget
 * report trouble through failure_, and kept_ follows whichever of the three last succeeded.
 */
#include "posix/kept_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>

#include "posix/file_replace.h"

namespace numcross {

namespace {

// More than any game's answers: a larger file is not one of ours.
constexpr off_t largestKept = 1 << 20;

// An empty HOME counts as unset, since it would turn the state folder into /.local/state; the
// user's password entry is asked next, and the current folder is the last resort.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir;
    return ".";
}

// Makes the folder and those above it that are missing, for the user alone.
void makeFolders(const std::string& folder) {
    // Starts at 1 so that a leading slash does not give an empty first part: /a/b makes /a at 2
    // and /a/b at 4, where the end of the string stands in for a slash.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileWriteError("cannot make " + part + ": " + std::strerror(errno));
    }
}

// The time a file's name stands for: exactly HH.MM.SS.CC.
std::optional<TimeOfDay> timeOfName(const std::string& name) {
    if (name.size() != 11 || name[2] != '.' || name[5] != '.' || name[8] != '.') return std::nullopt;
    std::string text = name;
    text[2] = text[5] = ':';
    return parseTimeOfDay(text);
}

// The whole file, or why not.
std::optional<std::string> readWhole(const std::string& path, std::string& why) {
    // O_NONBLOCK keeps the open from waiting for a writer when the name belongs to a FIFO. The
    // type is checked afterwards on the open descriptor, so the file checked is the one read.
    int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    struct stat status {};
    std::string text;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        why = S_ISDIR(status.st_mode) ? std::strerror(EISDIR) : "not a regular file";
    } else if (status.st_size > largestKept) {
        why = "too large";
    } else {
        char buffer[4096];
        for (;;) {
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
                // Checked again while reading, because the file can grow after fstat; at most one
                // buffer beyond the limit is ever held.
                if (text.size() > static_cast<std::size_t>(largestKept)) {
                    why = "too large";
                    break;
                }
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                why = std::strerror(errno);
                break;
            }
        }
    }
    close(fd);
    // why must come in empty: it alone tells a failure from an empty file, which returns an empty
    // text.
    if (!why.empty()) return std::nullopt;
    return text;
}

}  // namespace

std::string keptFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    std::string base = state != nullptr && state[0] == '/' ? state : homeFolder() + "/.local/state";
    return base + "/numcross";
}

std::string keptFileName(const TimeOfDay& time) {
    std::string name = puzzleTimeText(time);
    name[2] = name[5] = '.';
    return name;
}

void KeptFiles::keep(const KeptPuzzle& kept) {
    try {
        makeFolders(folder_);
        std::string text = keptText(kept);
        replaceFileContents(pathOf(kept.time),
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
        kept_ = kept.time;
        failure_.clear();
    } catch (const FileWriteError& error) {
        failure_ = error.what();
    }
}

void KeptFiles::forget(const TimeOfDay& time) {
    if (unlink(pathOf(time).c_str()) == 0 || errno == ENOENT) {
        kept_.reset();
        failure_.clear();
    } else {
        failure_ = std::string("cannot remove ") + pathOf(time) + ": " + std::strerror(errno);
    }
}

std::string KeptFiles::setAside(const std::string& path) {
    // Never over an earlier file set aside: the first of name.bad, name.2.bad, ... that is free.
    for (int n = 1; n < 1000; ++n) {
        std::string bad = n == 1 ? path + ".bad" : path + "." + std::to_string(n) + ".bad";
        // RENAME_NOREPLACE makes the test for a free name and the rename a single step. Only
        // EEXIST is worth another name; after any other error the file stays where it is.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, bad.c_str(), RENAME_NOREPLACE) == 0) return bad;
        if (errno != EEXIST) break;
    }
    return {};
}

std::optional<KeptPuzzle> KeptFiles::find(std::optional<TimeOfDay> time, const Check& fault,
                                          std::vector<std::string>& notes) {
    // The candidates: the one of that time, or every kept file, written last first.
    std::vector<std::pair<timespec, std::string>> names;
    if (time) {
        struct stat status {};
        if (lstat(pathOf(*time).c_str(), &status) == 0) names.push_back({status.st_mtim, keptFileName(*time)});
    } else if (DIR* folder = opendir(folder_.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            struct stat status {};
            if (timeOfName(name) && lstat((folder_ + "/" + name).c_str(), &status) == 0)
                names.push_back({status.st_mtim, name});
        }
        closedir(folder);
        std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
            if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec > b.first.tv_sec;
            if (a.first.tv_nsec != b.first.tv_nsec) return a.first.tv_nsec > b.first.tv_nsec;
            // Files with equal times go by name, the later time of day first, so the order does
            // not depend on how the folder lists them.
            return a.second > b.second;
        });
    }
    for (const auto& [written, name] : names) {
        std::string path = folder_ + "/" + name;
        std::string why;
        std::optional<KeptPuzzle> kept;
        if (std::optional<std::string> text = readWhole(path, why)) {
            KeptReading reading = readKept(*text);
            why = reading.fault;
            if (reading.kept && keptFileName(reading.kept->time) != name) why = "it keeps another time's puzzle";
            // fault sees only a puzzle that was read without a fault under its own name. The
            // dereference relies on readKept giving a fault whenever it gives no puzzle.
            if (why.empty()) why = fault(*reading.kept);
            if (why.empty()) kept = reading.kept;
        }
        if (kept) {
            utimensat(AT_FDCWD, path.c_str(), nullptr, 0);  // played on: the one played last
            kept_ = kept->time;
            return kept;
        }
        std::string bad = setAside(path);
        notes.push_back(bad.empty()
                            ? path + " does not play on (" + why + ") and cannot be set aside: " + std::strerror(errno)
                            : path + " does not play on (" + why + "): it is kept as " + bad);
    }
    return std::nullopt;
}

}  // namespace numcross
