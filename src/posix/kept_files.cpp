// SPDX-License-Identifier: MIT
#include "posix/kept_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <unordered_set>

#include "base/quoted.h"
#include "base/reasons.h"
#include "posix/file_replace.h"

namespace numcross {

namespace {

// Keeps each puzzle in play as a file named by its time of day, beside an order of play that puts
// the last one played first and a record of the solved ones. KeptFiles claims a puzzle through a
// lock file before find reads it or keep writes it; forget and solved remove the file and then
// give the claim up. Write failures in keep and forget are stored in failure_, which report later
// puts into words. A kept file that does not play on is renamed, not deleted.
std::string homeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
    if (const passwd* entry = getpwuid(getuid())) return entry->pw_dir;
    return ".";
}

// Makes the folder and those above it that are missing, for the user alone. The folder is
// nearly always there: it alone is asked for first.
void makeFolders(const std::string& folder) {
    if (mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return;
    // Starts at 1 so that a leading slash gives no empty part: "/a/b" makes "/a" at its second
    // slash, then "/a/b" at the end.
    for (std::size_t at = 1; at <= folder.size(); ++at) {
        if (at != folder.size() && folder[at] != '/') continue;
        std::string part = folder.substr(0, at);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw FileWriteError("cannot make " + part + ": " + systemReason(errno));
    }
}

// The time a file's name stands for: exactly HH.MM.SS.CC.
std::optional<TimeOfDay> timeOfName(const std::string& name) {
    if (name.size() != 11 || name[2] != '.' || name[5] != '.' || name[8] != '.') return std::nullopt;
    std::string text = name;
    text[2] = text[5] = ':';
    return parseTimeOfDay(text);
}

// Why a name cannot be one of our files, or empty when it is a regular file (or there is none).
std::string notRegular(const struct stat& status) {
    if (S_ISREG(status.st_mode)) return {};
    if (S_ISLNK(status.st_mode)) return "a symbolic link";
    if (S_ISDIR(status.st_mode)) return systemReason(EISDIR);
    return "not a regular file";
}

// The whole regular file, or why not: a link, a device or a FIFO is never opened.
std::optional<std::string> readWhole(const std::string& path, std::string& why) {
    struct stat named {};
    // lstat looks at the name itself, so a link is seen as a link and not as what it leads to.
    if (lstat(path.c_str(), &named) != 0) {
        why = systemReason(errno);
        return std::nullopt;
    }
    // Sets why as it tests it. A regular file leaves it empty, and the last test of this function
    // relies on that.
    if (!(why = notRegular(named)).empty()) return std::nullopt;
    // The name may have changed since lstat: O_NOFOLLOW refuses a link put there, O_NONBLOCK keeps
    // a FIFO from holding the open, and fstat then looks at what was really opened.
    int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = systemReason(errno);
        return std::nullopt;
    }
    struct stat status {};
    std::string text;
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        why = "not a regular file";  // replaced since it was looked at
    } else if (static_cast<std::size_t>(status.st_size) > largestKept) {
        why = "too large";
    } else {
        char buffer[4096];
        for (;;) {
            ssize_t got = read(fd, buffer, sizeof buffer);
            if (got > 0) {
                text.append(buffer, static_cast<std::size_t>(got));
                // Counted again while reading, because the file can grow after fstat gave its
                // size.
                if (text.size() > largestKept) {
                    why = "too large";
                    break;
                }
            } else if (got == 0) {
                break;
            } else if (errno != EINTR) {
                why = systemReason(errno);
                break;
            }
        }
    }
    close(fd);
    // A read that failed midway drops the part already in text; no caller gets half a file.
    if (!why.empty()) return std::nullopt;
    return text;
}

// putInOrder writes this line and readOrder demands it; an order under another header counts as
// empty.
constexpr std::string_view orderHeader = "numcross played 1";

// The folder held while its order of play is read and written, so that two games on two puzzles
// do not lose each other's place in it.
struct FolderLock {
    int fd;
    explicit FolderLock(const std::string& folder) : fd(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        // A folder that cannot be opened leaves fd at -1 and the work goes on without the lock. A
        // signal during the wait only starts it again.
        if (fd >= 0)
            while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {}
    }
    ~FolderLock() {
        // Closing the descriptor also gives up its flock.
        if (fd >= 0) close(fd);
    }
    // A copy would close the same descriptor twice and end the lock early.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
};

std::string countOf(std::size_t answers) { return std::to_string(answers) + (answers == 1 ? " answer" : " answers"); }

}  // namespace

// Neither name has the form of a time, so find's walk through the folder passes both files over.
const char* const playedOrderName = "played";
const char* const solvedRecordName = "solved";

namespace {

// Only differences of this clock mean anything; setting the system's time does not change the
// seconds played.
double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

}  // namespace

// Empty until solved has filled solvedLine_, since guesses_ and seconds_ are set there too.
std::string KeptFiles::dailyLine() const {
    return daily_.empty() || solvedLine_.empty() ? std::string() : dailyResult(daily_, guesses_, seconds_);
}

KeptFiles::KeptFiles(std::string folder) : folder_(std::move(folder)), sittingStart_(monotonicSeconds()) {}

// Seconds from earlier sittings plus the whole seconds of this one: 120 kept and 45.9 since the
// start give 165.
long KeptFiles::secondsPlayed() const { return playedBefore_ + static_cast<long>(monotonicSeconds() - sittingStart_); }

std::string keptFolder() {
    const char* state = std::getenv("XDG_STATE_HOME");
    // Only an absolute XDG_STATE_HOME counts; a relative or empty one gives way to .local/state in
    // the home folder.
    std::string base = state != nullptr && state[0] == '/' ? state : homeFolder() + "/.local/state";
    return base + "/numcross";
}

// Must stay a form that timeOfName reads, as find takes the time back from this name without
// testing the result.
std::string keptFileName(const TimeOfDay& time) { return puzzleTimeText(time, '.'); }

std::string shownPath(const std::string& path) {
    std::string home = homeFolder();
    while (home.size() > 1 && home.back() == '/') home.pop_back();
    // The slash after the home folder must match too: with the home /home/u, /home/u/x becomes
    // ~/x, but /home/u2/x stays whole.
    if (home.size() > 1 && path.size() > home.size() && path.compare(0, home.size(), home) == 0 &&
        path[home.size()] == '/')
        return quotedText("~" + path.substr(home.size()));
    return quotedText(path);
}

// True means that play may go on, with the lock or where none can be had; false means only that
// the lock is held elsewhere, and then elsewhere_ is set.
bool KeptFiles::claim(const TimeOfDay& time) {
    if (lock_ >= 0 && time_ && *time_ == time) return true;
    release();
    // Set even when the claim is then refused, so that report can name the puzzle and keep does
    // not ask again at each answer.
    time_ = time;
    elsewhere_.reset();
    try {
        makeFolders(folder_);
    } catch (const FileWriteError&) {
        return true;  // nothing can be kept there, by this game or another
    }
    std::string path = pathOf(time) + ".lock";
    // A round is repeated only when the lock file lost its name between open and flock; after 100
    // of them play goes on without a lock.
    for (int attempt = 0; attempt < 100; ++attempt) {
        int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
        if (fd < 0) return true;
        int locked;
        while ((locked = flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {}
        if (locked != 0) {
            // Saved first, as close may change errno.
            int error = errno;
            close(fd);
            if (error != EWOULDBLOCK) return true;  // a file system without locks
            elsewhere_ = time;
            return false;
        }
        // A game that ended has removed the lock file it held: a lock on a file that no longer
        // has the name holds nothing, so it is taken again on the file of that name.
        struct stat held {
        }, named{};
        // The same device and inode show that the locked file is still the one that other games
        // will open by this name.
        if (fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
            held.st_ino == named.st_ino) {
            lock_ = fd;
            lockPath_ = path;
            return true;
        }
        close(fd);
    }
    return true;
}

void KeptFiles::release() {
    if (lock_ < 0) return;
    unlink(lockPath_.c_str());  // while it is still held: see claim
    close(lock_);
    lock_ = -1;
}

// Writes the whole puzzle each time, so a later keep that succeeds makes good one that failed. A
// FileWriteError does not leave here: it becomes failure_.
void KeptFiles::keep(const KeptPuzzle& kept) {
    std::string path = pathOf(kept.time);
    // Passed over after find, which has already claimed the puzzle. For a new puzzle the count on
    // disk and the failure of the former one no longer hold.
    if (!time_ || *time_ != kept.time) {
        onDisk_.reset();
        failure_.clear();
        if (!claim(kept.time)) {
            failure_ = "it is being played elsewhere";
            return;
        }
    }
    if (elsewhere_) return;
    // Set before the write, so that after a failure report can tell how many answers the file
    // lacks.
    given_ = kept.answers.size();
    try {
        makeFolders(folder_);
        struct stat named {};
        // The rename in replaceFileContents would put the new file over a link or device of this
        // name, so that is moved aside first and the move noted.
        if (lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode)) {
            std::string why = notRegular(named);
            std::string bad = setAside(path, ".bad");
            if (bad.empty()) throw FileWriteError(why + ", which cannot be set aside: " + systemReason(errno));
            notes_.push_back(shownPath(path) + " was " + why + ": it is kept as " + shownPath(bad));
        }
        std::string text = keptText(kept, secondsPlayed());
        replaceFileContents(path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                            PathTaken::asItsOwnName);
        // Changes only after a whole write, so it stays the number of answers in the file.
        onDisk_ = kept.answers.size();
        failure_.clear();
    } catch (const FileWriteError& error) {
        failure_ = shownPath(path) + ": " + error.what();
        return;
    }
    // The order is rewritten once for a puzzle, not at each answer; ordered_ is set first, so a
    // failure there is not tried again either.
    if (!ordered_ || *ordered_ != kept.time) {
        ordered_ = kept.time;
        first_ = putInOrder(kept.time, true);
    }
}

void KeptFiles::forget(const TimeOfDay& time) {
    time_ = time;
    // Set whether or not the file can be removed, so that report speaks of a finished puzzle and a
    // file left behind.
    over_ = true;
    std::string path = pathOf(time);
    // No file at all is as good as one removed.
    if (unlink(path.c_str()) == 0 || errno == ENOENT) {
        onDisk_.reset();
        failure_.clear();
        // Done while the claim still holds: after release another game could start this puzzle,
        // and its new place in the order would be taken out.
        putInOrder(time, false);
        release();  // over: another game may start it afresh
    } else {
        failure_ = shownPath(path) + ": " + systemReason(errno);
    }
}

void KeptFiles::solved(const KeptPuzzle& kept) {
    forget(kept.time);
    SolvedPuzzle puzzle = solvedPuzzle(kept, secondsPlayed(), daily_);
    guesses_ = puzzle.guesses;
    seconds_ = puzzle.seconds;
    // Ready before the record is touched, so report and dailyLine have the result even when the
    // record cannot be written.
    solvedLine_ = solvedLine(kept, puzzle.seconds);
    // One line appended; the first one made gives the file its header.
    std::string path = folder_ + "/" + solvedRecordName;
    try {
        makeFolders(folder_);
        // Held over the size test and the write, so that two games do not both find the record
        // empty and both write the header.
        FolderLock folder(folder_);
        // O_NONBLOCK: a FIFO in its place, which nobody reads, is refused at once, not waited on.
        int fd =
            open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0600);
        struct stat status {};
        if (fd < 0 || fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
            int error = fd < 0 ? errno : EINVAL;
            if (fd >= 0) close(fd);
            throw FileWriteError(systemReason(error));
        }
        std::string line = status.st_size == 0 ? std::string(solvedRecordHeader) + "\n" : "";
        line += recordLine(puzzle);
        // Header and line go out in one write to the end of the file; fewer bytes written than
        // asked is told as "cut short".
        ssize_t wrote = write(fd, line.data(), line.size());
        int error = errno;
        close(fd);
        if (wrote != static_cast<ssize_t>(line.size()))
            throw FileWriteError(wrote < 0 ? systemReason(error) : "cut short");
    } catch (const FileWriteError& error) {
        // Only a note: the puzzle is solved and its own file dealt with, whatever becomes of the
        // record.
        notes_.push_back("the record of solved puzzles " + shownPath(path) + " lacks it: " + error.what());
    }
}

std::string solvedStats(const std::string& folder, bool& unreadable) {
    std::string path = folder + "/" + solvedRecordName, why;
    unreadable = false;
    struct stat named {};
    std::string none = "no puzzle solved yet (none in " + shownPath(path) + ")";
    // A record not yet made is no fault, so unreadable stays false.
    if (lstat(path.c_str(), &named) != 0 && errno == ENOENT) return none;
    std::optional<std::string> text = readWhole(path, why);
    // An empty file needs no header here, just as solved adds one to a file of size 0.
    if (text && !text->empty() && text->compare(0, solvedRecordHeader.size(), solvedRecordHeader) != 0)
        why = "its first line is not \"" + std::string(solvedRecordHeader) + "\"";
    if (!why.empty()) {
        unreadable = true;
        return "the record of solved puzzles " + shownPath(path) + " cannot be read: " + why;
    }
    int passedOver = 0;
    std::optional<std::string> summary = solvedSummary(*text, &passedOver);
    std::string said = summary ? *summary : none;
    if (passedOver > 0)
        said += "\n" + std::to_string(passedOver) + (passedOver == 1 ? " line" : " lines") + " of " + shownPath(path) +
                " passed over: not a solved puzzle's";
    return said;
}

std::string KeptFiles::setAside(const std::string& path, const char* suffix) {
    // Never over an earlier file set aside: the first of name.bad, name.2.bad, ... that is free.
    for (int n = 1; n < 1000; ++n) {
        std::string aside = n == 1 ? path + suffix : path + "." + std::to_string(n) + suffix;
        // RENAME_NOREPLACE tests and renames in one step, so a name taken in between is not
        // overwritten. The longer name no longer passes timeOfName, and find leaves it alone.
        if (renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) return aside;
        // Another error would come back for every number; it stays in errno, which callers read
        // after an empty result.
        if (errno != EEXIST) break;
    }
    return {};
}

std::string KeptFiles::setAsideAsOld(const TimeOfDay& time) {
    std::string path = pathOf(time);
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) return {};
    std::string old = setAside(path, ".old");
    if (old.empty()) throw FileWriteError(shownPath(path) + " cannot be set aside: " + systemReason(errno));
    return old;
}

std::vector<std::string> KeptFiles::readOrder(std::size_t most) const {
    std::string why;
    std::optional<std::string> text = readWhole(folder_ + "/" + playedOrderName, why);
    std::vector<std::string> names;
    // An order that cannot be read is no error: with no names from it, find goes by the times of
    // the files.
    if (!text || text->compare(0, orderHeader.size(), orderHeader) != 0) return names;
    std::unordered_set<std::string> named;
    // at stands on the newline before the next name. The header has 17 characters, so the first
    // name runs from 18 to 28 and its newline, at 29, is the next at.
    std::size_t at = orderHeader.size();
    while (at < text->size() && names.size() < most) {
        std::size_t end = text->find('\n', at + 1);
        if (end == std::string::npos) break;  // a last line cut short
        std::string name = text->substr(at + 1, end - at - 1);
        // Lines that are no time are dropped, and a name given twice keeps its first place.
        if (timeOfName(name) && named.insert(name).second) names.push_back(std::move(name));
        at = end;
    }
    return names;
}

// Moves the puzzle to the front, or takes it out when first is false; the result says whether it
// now stands first.
bool KeptFiles::putInOrder(const TimeOfDay& time, bool first) {
    FolderLock folder(folder_);
    std::vector<std::string> names = readOrder();
    std::string name = keptFileName(time);
    auto found = std::find(names.begin(), names.end(), name);
    // Already in front, so nothing is written. In an empty list begin equals end, hence the second
    // test.
    if (first && found == names.begin() && found != names.end()) return true;
    if (!first && found == names.end()) return false;
    // The others keep their order: A, B, C with B played becomes B, A, C.
    if (found != names.end()) names.erase(found);
    if (first) names.insert(names.begin(), name);
    std::string text(orderHeader);
    text += '\n';
    for (const std::string& each : names) text += each + '\n';
    try {
        replaceFileContents(folder_ + "/" + playedOrderName,
                            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                            PathTaken::asItsOwnName);
    } catch (const FileWriteError&) {
        return false;  // the times of the files then say what was played last
    }
    return first;
}

std::optional<KeptPuzzle> KeptFiles::find(std::optional<TimeOfDay> time, const KeptCheck& fault,
                                          std::vector<std::string>& notes) {
    // Tries one name: the puzzle, claimed, when it plays on.
    bool stop = false;
    auto tryName = [&](const std::string& name, bool orderedFirst) -> std::optional<KeptPuzzle> {
        std::string path = folder_ + "/" + name;
        struct stat status {};
        // A name whose file is gone is passed over before claim, so no lock file is made for it.
        if (lstat(path.c_str(), &status) != 0) return std::nullopt;
        TimeOfDay named = *timeOfName(name);
        // Claimed before it is read, so that another game honouring the lock cannot change the
        // file in between.
        if (!claim(named)) {
            // The search ends here instead of going on to a puzzle played earlier.
            stop = true;
            return std::nullopt;
        }
        std::string why;
        KeptReading reading;
        if (std::optional<std::string> text = readWhole(path, why)) {
            reading = readKeptAs(*text, named, fault);
            why = reading.fault;
        }
        if (const std::optional<KeptPuzzle>& kept = reading.kept) {
            // A file without its seconds counts from 0.
            playedBefore_ = reading.secondsPlayed.value_or(0);
            onDisk_ = playedFrom_ = kept->answers.size();
            // Tells keep that the order is already seen to.
            ordered_ = kept->time;
            first_ = orderedFirst || putInOrder(kept->time, true);
            return kept;
        }
        std::string bad = setAside(path, ".bad");
        notes.push_back(bad.empty()
                            ? shownPath(path) + " does not play on (" + why +
                                  ") and cannot be set aside: " + systemReason(errno)
                            : shownPath(path) + " does not play on (" + why + "): it is kept as " + shownPath(bad));
        // In a search the claim is dropped before the next name is tried; for a time asked for it
        // stays, and a later keep works under it.
        if (!time) {
            release();
            time_.reset();
        }
        return std::nullopt;
    };
    // Claimed even when there is no file yet; the claim inside tryName then returns at once.
    if (time) return claim(*time) ? tryName(keptFileName(*time), false) : std::nullopt;

    // The order of play first; the time each file was written only for those it does not name,
    // which are looked at only when none it names plays on.
    // The first few names are all that is read of a long order, unless none of them plays on.
    std::vector<std::string> ordered = readOrder(4);
    for (std::size_t at = 0; at < ordered.size(); ++at) {
        if (std::optional<KeptPuzzle> kept = tryName(ordered[at], at == 0)) return kept;
        if (stop) return std::nullopt;
        // When the fourth name fails the whole order is read, and the loop goes on with
        // ordered[4], the fifth.
        if (at + 1 == 4) ordered = readOrder();
    }
    const std::unordered_set<std::string> named(ordered.begin(), ordered.end());
    std::vector<std::pair<timespec, std::string>> names;
    if (DIR* folder = opendir(folder_.c_str())) {
        while (const dirent* entry = readdir(folder)) {
            std::string name = entry->d_name;
            struct stat status {};
            if (timeOfName(name) && !named.contains(name) && lstat((folder_ + "/" + name).c_str(), &status) == 0)
                names.push_back({status.st_mtim, name});
        }
        closedir(folder);
    }
    // Newest first, to the nanosecond; files written at the same moment go by the later name, so
    // the result does not depend on the folder's order.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) {
        if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec > b.first.tv_sec;
        if (a.first.tv_nsec != b.first.tv_nsec) return a.first.tv_nsec > b.first.tv_nsec;
        return a.second > b.second;
    });
    for (const auto& [written, name] : names) {
        if (std::optional<KeptPuzzle> kept = tryName(name, false)) return kept;
        if (stop) return std::nullopt;
    }
    return std::nullopt;
}

std::string KeptFiles::report() const {
    if (!time_) return {};
    std::string puzzle = "the puzzle of " + puzzleTimeText(*time_);
    // failure_ is filled when keep was refused the claim; a refusal in find adds none.
    if (elsewhere_) return failure_.empty() ? std::string() : puzzle + " is not kept by this game: " + failure_;
    std::string path = shownPath(pathOf(*time_));
    // Comes before the general failure, because failure_ is here about removing the file, not
    // about writing it.
    if (over_) {
        if (!failure_.empty()) return puzzle + " is over, but its file is not removed: " + failure_;
        return solvedLine_;
    }
    if (!failure_.empty()) {
        std::string holds;
        // With 7 answers given and 5 on disk this says that the file holds 5 answers and the last
        // 2 are lost.
        if (!onDisk_)
            holds = "nothing of it is kept";
        else if (given_ > *onDisk_)
            holds = "the file holds " + countOf(*onDisk_) + "; the last " +
                    (given_ - *onDisk_ == 1 ? std::string("is") : std::to_string(given_ - *onDisk_) + " are") + " lost";
        else
            holds = "the file holds " + countOf(*onDisk_);
        return puzzle + " is not kept: " + failure_ + " (" + holds + ")";
    }
    if (!onDisk_) return {};
    std::string playedOn = playedFrom_ > 0 ? ", played on from " + countOf(playedFrom_) + "," : "";
    // A plain --resume takes the first in the order; a puzzle that could not be put there needs
    // its time named.
    std::string how = first_ ? "numcross --resume" : "numcross --resume --seed-time " + puzzleTimeText(*time_);
    return puzzle + playedOn + " is kept in " + path + " with " + countOf(*onDisk_) + "; " + how + " plays it on";
}

}  // namespace numcross
