// The kept puzzles as files: written whole in a folder of the user's own, found again, the one
// written last first, and every damaged one set aside under .bad, never lost and never read.
#include "posix/kept_files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <filesystem>

#include "files.h"

namespace numcross::testing {
namespace {

// Checks KeptFiles against real folders: puzzles are kept, found and forgotten through the class,
// while the tests look at the same files directly for their bytes, modes and names. Two fixed
// puzzles with different times serve throughout, and their hours, 7 and 12, tell which one find
// returned. Since find prefers the file written last, the tests move file times back with ageBy
// instead of sleeping. The last test damages one file in several ways and expects it renamed and
// the other puzzle found.
const TimeOfDay early{7, 5, 9, 31}, late{12, 34, 56, 78};
const KeptPuzzle keptEarly{early, {{1, Answer::Way::across, 1, 2, Answer::Outcome::noGood}}};
const KeptPuzzle keptLate{late, {{28, Answer::Way::pick, 0, 0, Answer::Outcome::alreadyUsed}}};

// An empty string means that the puzzle replays; any other text would be the reason for turning it
// down.
std::string playsOn(const KeptPuzzle&) { return {}; }

// Moves both file times back by whole seconds, so that the order of two files written in the same
// instant is certain. The ASSERT macros need a void function, and a failure leaves this helper but
// not the test that called it.
void ageBy(const std::string& path, int seconds) {
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    utimbuf times{status.st_atime - seconds, status.st_mtime - seconds};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
}

TEST(KeptFiles, AreWrittenWholeInFoldersOfTheirOwnAndForgotten) {
    TempDir temp;
    std::string folder = temp.path + "/state/deeper/numcross";
    KeptFiles files(folder);
    files.keep(keptLate);
    EXPECT_EQ(files.failure(), "");
    EXPECT_EQ(readFile(folder + "/12.34.56.78"), keptText(keptLate));
    // The two parents are checked as well as the last folder, since keep had to create all three.
    // The mask 0777 strips the file type bits and leaves the permissions.
    for (std::string made : {temp.path + "/state", temp.path + "/state/deeper", folder}) {
        struct stat status {};
        ASSERT_EQ(stat(made.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
    files.keep(keptEarly);  // another puzzle's file beside it, which it leaves alone
    EXPECT_EQ(readFile(folder + "/12.34.56.78"), keptText(keptLate));
    ASSERT_TRUE(files.kept());
    files.forget(early);
    // The file of 12:34:56.78 is still on disk here, so kept() does not simply ask whether the
    // folder holds a puzzle.
    EXPECT_FALSE(files.kept());
    EXPECT_FALSE(std::filesystem::exists(folder + "/07.05.09.31"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1) << "no temporary file is left";

    KeptFiles blocked(temp.path + "/state/deeper/numcross/12.34.56.78/no");  // a file where a folder should be
    blocked.keep(keptLate);
    EXPECT_NE(blocked.failure(), "");
    EXPECT_FALSE(blocked.kept());
}

TEST(KeptFiles, TheOneWrittenLastOrThatOfTheTimeAsked) {
    TempDir temp;
    KeptFiles files(temp.path);
    files.keep(keptLate);
    files.keep(keptEarly);
    // Both files were just written, so without this step their times might not tell which is
    // newer.
    ageBy(temp.path + "/07.05.09.31", 100);
    std::vector<std::string> notes;
    EXPECT_EQ(files.find(std::nullopt, playsOn, notes)->time.hours, 12);
    ageBy(temp.path + "/12.34.56.78", 50);  // the touch below must not fall in the same tick
    EXPECT_EQ(files.find(early, playsOn, notes)->time.hours, 7);
    // Finding the early puzzle by its time also renewed its file, so it now comes before the late
    // one, which was aged by 50 seconds.
    EXPECT_EQ(files.find(std::nullopt, playsOn, notes)->time.hours, 7) << "the one played on is played last";
    EXPECT_FALSE(files.find(TimeOfDay{1, 2, 3, 4}, playsOn, notes));
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(KeptFiles(temp.path + "/none").find(std::nullopt, playsOn, notes));
}

// Each damaged form is set aside whole under .bad with a line that says why, and the next one
// written is found in its place.
TEST(KeptFiles, ADamagedFileIsSetAsideAndTheNextOneFound) {
    const std::string good = keptText(keptLate);
    struct Damage {
        const char* what;
        std::function<void(const std::string&)> make;
        std::string why;
    };
    // Each why must match the text in the note exactly. The case with answers that do not replay
    // writes an intact file, so there the reason can come only from the check passed to find.
    const std::vector<Damage> damages = {
        {"unreadable", [](const std::string& p) { std::filesystem::create_directory(p); }, "Is a directory"},
        {"empty", [](const std::string& p) { writeFile(p, ""); }, "not a kept puzzle"},
        {"truncated", [&](const std::string& p) { writeFile(p, good.substr(0, good.size() - 4)); }, "cut short"},
        {"of another version", [&](const std::string& p) { writeFile(p, "numcross kept puzzle 7\n" + good); },
         "kept by another version (numcross kept puzzle 7)"},
        {"of another time", [&](const std::string& p) { writeFile(p, keptText(keptEarly)); },
         "it keeps another time's puzzle"},
        {"answers that do not replay", [&](const std::string& p) { writeFile(p, good); }, "no replay"},
        {"too large", [&](const std::string& p) { writeFile(p, std::string(2 << 20, 'x')); }, "too large"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        TempDir temp;
        KeptFiles files(temp.path);
        files.keep(keptEarly);
        // The sound file is made the older one, so that find tries the damaged file first and has
        // to pass over it.
        ageBy(temp.path + "/07.05.09.31", 100);
        std::string path = temp.path + "/12.34.56.78";
        damage.make(path);
        // The unreadable case puts a directory at the path, which has no bytes to compare
        // afterwards.
        bool isFile = std::filesystem::is_regular_file(path);
        std::string before = isFile ? readFile(path) : "";
        auto check = [&](const KeptPuzzle& kept) { return kept.time.hours == 12 ? "no replay" : ""; };
        std::vector<std::string> notes;
        std::optional<KeptPuzzle> found = files.find(std::nullopt, check, notes);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->time.hours, 7) << "the next one";
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_EQ(notes[0], path + " does not play on (" + damage.why + "): it is kept as " + path + ".bad");
        EXPECT_FALSE(std::filesystem::exists(path));
        if (isFile) {
            EXPECT_EQ(readFile(path + ".bad"), before) << "set aside whole";
        }

        damage.make(path);  // damaged once more: the first one set aside stays
        notes.clear();
        // Asking for the late time rules out falling back on the early puzzle, so nothing is found
        // even though a sound file remains.
        EXPECT_FALSE(files.find(late, check, notes));
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("it is kept as " + path + ".2.bad"), std::string::npos) << notes[0];
        if (isFile) {
            EXPECT_EQ(readFile(path + ".bad"), before);
        }
    }
}

}  // namespace
}  // namespace numcross::testing
