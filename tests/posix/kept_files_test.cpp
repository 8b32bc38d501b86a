// SPDX-License-Identifier: MIT
// The kept puzzles as files: written whole in a folder of the user's own, found again, the one
// played last first, played in one game at a time, every damaged one and every name that is no
// regular file set aside under .bad, never lost, never read and never written through, and the
// line after the game true to what the folder holds.
#include "posix/kept_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "files.h"

namespace numcross::testing {
namespace {

const TimeOfDay early{7, 5, 9, 31}, late{12, 34, 56, 78};
const KeptPuzzle keptEarly{early, {{1, Answer::Way::across, 1, 2, Answer::Outcome::noGood}}};
const KeptPuzzle keptLate{late, {{28, Answer::Way::pick, 0, 0, Answer::Outcome::alreadyUsed}}};

std::string playsOn(const KeptPuzzle&) { return {}; }

// The answers a kept file holds (none where it does not read).
std::vector<Answer> answersIn(const std::string& path) {
    KeptReading reading = readKept(readFile(path));
    return reading.kept ? reading.kept->answers : std::vector<Answer>{};
}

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
    EXPECT_EQ(files.report(), "the puzzle of 12:34:56.78 is kept in " + folder +
                                  "/12.34.56.78 with 1 answer; numcross --resume plays it on");
    EXPECT_EQ(answersIn(folder + "/12.34.56.78"), keptLate.answers);
    for (std::string made : {temp.path + "/state", temp.path + "/state/deeper", folder}) {
        struct stat status {};
        ASSERT_EQ(stat(made.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0700u) << made;
    }
    files.keep(keptEarly);  // another puzzle's file beside it, which it leaves alone
    EXPECT_EQ(answersIn(folder + "/12.34.56.78"), keptLate.answers);
    ASSERT_TRUE(files.kept());
    files.forget(early);
    EXPECT_FALSE(files.kept());
    EXPECT_FALSE(std::filesystem::exists(folder + "/07.05.09.31"));
    EXPECT_EQ(files.report(), "") << "a puzzle over is no longer kept, and nothing need be said";
    EXPECT_EQ(readFile(folder + "/played"), "numcross played 1\n12.34.56.78\n") << "nor is it in the order";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"12.34.56.78", "played"})) << "no temporary or lock file is left";

    KeptFiles blocked(temp.path + "/state/deeper/numcross/12.34.56.78/no");  // a file where a folder should be
    blocked.keep(keptLate);
    EXPECT_EQ(blocked.report().rfind("the puzzle of 12:34:56.78 is not kept: " + temp.path +
                                         "/state/deeper/numcross/12.34.56.78/no/12.34.56.78" + ": ",
                                     0),
              0u)
        << blocked.report();
    EXPECT_NE(blocked.report().find("(nothing of it is kept)"), std::string::npos) << blocked.report();
    EXPECT_FALSE(blocked.kept());
}

TEST(KeptFiles, TheOnePlayedLastByTheOrderOfPlayOrThatOfTheTimeAsked) {
    TempDir temp;
    KeptFiles({temp.path}).keep(keptLate);
    KeptFiles({temp.path}).keep(keptEarly);
    // Touched to tomorrow: the time of a file says nothing where the order names it.
    ageBy(temp.path + "/12.34.56.78", -86400);
    std::vector<std::string> notes;
    EXPECT_EQ(KeptFiles(temp.path).find(std::nullopt, playsOn, notes)->time.hours, 7);
    EXPECT_EQ(KeptFiles(temp.path).find(late, playsOn, notes)->time.hours, 12);
    EXPECT_EQ(KeptFiles(temp.path).find(std::nullopt, playsOn, notes)->time.hours, 12)
        << "the one played on is played last";
    EXPECT_FALSE(KeptFiles(temp.path).find(TimeOfDay{1, 2, 3, 4}, playsOn, notes));
    EXPECT_TRUE(notes.empty());
    EXPECT_FALSE(KeptFiles(temp.path + "/none").find(std::nullopt, playsOn, notes));

    // Files the order does not name (kept where it could not be written, or by an earlier game)
    // come after those it names, the one written last first; a damaged order is no order.
    std::filesystem::remove(temp / "played");
    EXPECT_EQ(KeptFiles(temp.path).find(std::nullopt, playsOn, notes)->time.hours, 12) << "by its time now";
    writeFile(temp / "played", "numcross played 1\n07.05.09.31\n");
    ageBy(temp.path + "/07.05.09.31", 100);
    EXPECT_EQ(KeptFiles(temp.path).find(std::nullopt, playsOn, notes)->time.hours, 7);
    auto rejectEarly = [](const KeptPuzzle& kept) { return kept.time.hours == 7 ? "no replay" : ""; };
    EXPECT_EQ(KeptFiles(temp.path).find(std::nullopt, rejectEarly, notes)->time.hours, 12) << "then the others";
    writeFile(temp / "played", "not an order\n07.05.09.31\n");
    EXPECT_EQ(KeptFiles(temp.path).find(std::nullopt, playsOn, notes)->time.hours, 12);
}

// One game at a time on a puzzle: the lock is taken before anything is read, held to the end of
// the game, and given back (its file removed) when the game is over.
TEST(KeptFiles, APuzzleIsPlayedInOneGameAtATime) {
    TempDir temp;
    KeptFiles({temp.path}).keep(keptLate);
    std::vector<std::string> notes;
    std::optional<KeptFiles> first(std::in_place, temp.path);
    ASSERT_TRUE(first->find(std::nullopt, playsOn, notes));
    EXPECT_TRUE(std::filesystem::exists(temp / "12.34.56.78.lock"));
    for (std::optional<TimeOfDay> asked : {std::optional<TimeOfDay>(late), std::optional<TimeOfDay>()}) {
        KeptFiles second(temp.path);
        EXPECT_FALSE(second.find(asked, playsOn, notes));
        ASSERT_TRUE(second.heldElsewhere());
        EXPECT_EQ(puzzleTimeText(*second.heldElsewhere()), "12:34:56.78");
    }
    KeptFiles fresh(temp.path);
    EXPECT_FALSE(fresh.claim(late)) << "nor is it started afresh";
    EXPECT_TRUE(fresh.claim(early)) << "another puzzle is free";
    first->keep({late, {keptLate.answers[0], keptLate.answers[0]}});
    EXPECT_EQ(KeptFiles(temp.path).claim(late), false);
    first.reset();
    EXPECT_FALSE(std::filesystem::exists(temp / "12.34.56.78.lock")) << "the lock file goes with the game";
    KeptFiles after(temp.path);
    ASSERT_TRUE(after.find(late, playsOn, notes));
    EXPECT_EQ(after.find(late, playsOn, notes)->answers.size(), 2u);

    // A game of the clock's time takes its puzzle at its first answer; held elsewhere, it keeps
    // nothing and says so.
    KeptFiles clockGame(temp.path);
    clockGame.keep(keptLate);
    EXPECT_EQ(clockGame.report(), "the puzzle of 12:34:56.78 is not kept by this game: it is being played elsewhere");
    EXPECT_EQ(after.find(late, playsOn, notes)->answers.size(), 2u);
}

// The folder is the game's own: a name in it that is no regular file is set aside whole, never
// written through or into, and never read.
TEST(KeptFiles, ANameThatIsNoRegularFileIsSetAsideNotWrittenThrough) {
    TempDir temp;
    std::string folder = temp / "numcross", path = folder + "/12.34.56.78";
    std::filesystem::create_directory(folder);
    writeFile(temp / "outside", keptText(keptLate));
    ASSERT_EQ(mkfifo((temp / "fifo").c_str(), 0600), 0);
    int reader = open((temp / "fifo").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    struct Name {
        const char* what;
        std::string target;  // a symbolic link to it, or the FIFO itself moved in
    };
    for (const Name& name :
         {Name{"a link to a file outside", temp / "outside"}, Name{"a link to /dev/null", "/dev/null"},
          Name{"a link to /dev/full", "/dev/full"}, Name{"a FIFO with a reader", ""}}) {
        SCOPED_TRACE(name.what);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directory(folder);
        if (name.target.empty())
            std::filesystem::rename(temp / "fifo", path);
        else
            std::filesystem::create_symlink(name.target, path);
        std::vector<std::string> notes;
        EXPECT_FALSE(KeptFiles(folder).find(late, playsOn, notes)) << "not read through";
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find(name.target.empty() ? "(not a regular file)" : "(a symbolic link)"), std::string::npos)
            << notes[0];
        EXPECT_TRUE(std::filesystem::is_symlink(path + ".bad") || std::filesystem::is_fifo(path + ".bad"));

        // Made again, and an answer kept over it.
        if (name.target.empty())
            std::filesystem::rename(path + ".bad", path);
        else
            std::filesystem::create_symlink(name.target, path);
        KeptFiles files(folder);
        files.keep({late, keptEarly.answers});
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(path)));
        EXPECT_EQ(answersIn(path), keptEarly.answers);
        ASSERT_EQ(files.notes().size(), 1u);
        std::string aside = path + (name.target.empty() ? ".bad" : ".2.bad");
        EXPECT_NE(files.notes()[0].find("it is kept as " + aside), std::string::npos) << files.notes()[0];
        EXPECT_NE(files.report().find(" is kept in " + path + " with 1 answer;"), std::string::npos) << files.report();
        if (name.target.empty()) std::filesystem::rename(aside, temp / "fifo");
    }
    EXPECT_EQ(readFile(temp / "outside"), keptText(keptLate)) << "what a link led to is unchanged";
    char got[64];
    EXPECT_LE(read(reader, got, sizeof got), 0) << "the FIFO's reader got nothing";
    close(reader);
}

// The line after the game: where a failure leaves the puzzle, in one true line naming its file.
TEST(KeptFiles, TheLineAfterTheGameSaysWhatTheFileHolds) {
    TempDir temp;
    std::string folder = temp / "numcross", path = folder + "/12.34.56.78";
    KeptPuzzle kept{late, {}};
    std::optional<KeptFiles> game(std::in_place, folder);
    KeptFiles& files = *game;
    for (int n = 0; n < 10; ++n) {
        kept.answers.push_back(keptEarly.answers[0]);
        files.keep(kept);
    }
    EXPECT_EQ(files.report(),
              "the puzzle of 12:34:56.78 is kept in " + path + " with 10 answers; numcross --resume plays it on");
    // The folder taken away and a file made in its place: the next two answers cannot be kept.
    std::filesystem::rename(folder, temp / "moved");
    writeFile(folder, "");
    kept.answers.push_back(keptEarly.answers[0]);
    files.keep(kept);
    std::string report = files.report();
    EXPECT_EQ(report.rfind("the puzzle of 12:34:56.78 is not kept: " + path + ": ", 0), 0u) << report;
    EXPECT_NE(report.find("Not a directory (the file holds 10 answers; the last is lost)"), std::string::npos)
        << report;
    kept.answers.push_back(keptEarly.answers[0]);
    files.keep(kept);
    EXPECT_NE(files.report().find("(the file holds 10 answers; the last 2 are lost)"), std::string::npos);
    std::filesystem::remove(folder);
    std::filesystem::rename(temp / "moved", folder);
    game.reset();

    // Played on and left without an answer: the file, untouched, still holds what it held.
    std::vector<std::string> notes;
    KeptFiles again(folder);
    ASSERT_TRUE(again.find(std::nullopt, playsOn, notes));
    EXPECT_EQ(again.report(), "the puzzle of 12:34:56.78, played on from 10 answers, is kept in " + path +
                                  " with 10 answers; numcross --resume plays it on");
}

TEST(KeptFiles, AfreshSetsTheFileAsideWholeNeverOverAnEarlierOne) {
    TempDir temp;
    KeptFiles files(temp.path);
    EXPECT_EQ(files.setAsideAsOld(late), "") << "nothing to set aside";
    for (const char* aside : {"/12.34.56.78.old", "/12.34.56.78.2.old"}) {
        KeptFiles({temp.path}).keep(keptLate);
        EXPECT_EQ(files.setAsideAsOld(late), temp.path + aside);
        EXPECT_EQ(answersIn(temp.path + aside), keptLate.answers);
        EXPECT_FALSE(std::filesystem::exists(temp / "12.34.56.78"));
    }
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
    const std::vector<Damage> damages = {
        {"unreadable", [](const std::string& p) { std::filesystem::create_directory(p); }, "Is a directory"},
        {"empty", [](const std::string& p) { writeFile(p, ""); }, "not a kept puzzle"},
        {"truncated", [&](const std::string& p) { writeFile(p, good.substr(0, good.size() - 4)); }, "cut short"},
        {"of another version", [&](const std::string& p) { writeFile(p, "numcross kept puzzle 7\n" + good); },
         "kept by another version (numcross kept puzzle 7)"},
        {"of another time", [&](const std::string& p) { writeFile(p, keptText(keptEarly)); },
         "it is the puzzle of 07:05:09.31"},
        {"answers that do not replay", [&](const std::string& p) { writeFile(p, good); }, "no replay"},
        {"too large", [&](const std::string& p) { writeFile(p, std::string(2 << 20, 'x')); }, "too large"},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        TempDir temp;
        KeptFiles files(temp.path);
        files.keep(keptEarly);
        ageBy(temp.path + "/07.05.09.31", 100);
        std::filesystem::remove(temp / "played");  // found by the files' times
        std::string path = temp.path + "/12.34.56.78";
        damage.make(path);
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
        EXPECT_FALSE(files.find(late, check, notes));
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_NE(notes[0].find("it is kept as " + path + ".2.bad"), std::string::npos) << notes[0];
        if (isFile) {
            EXPECT_EQ(readFile(path + ".bad"), before);
        }
    }
}

// A file's text goes into the note that sets it aside quoted: no control of it reaches the terminal.
TEST(KeptFiles, AFilesTextIsQuotedInTheNote) {
    for (std::string first :
         {std::string("\x1b]2;title\a\x1b[2J\x1b[31m"), std::string("7\rgarbled"), std::string(1000000, 'x')}) {
        TempDir temp;
        writeFile(temp / "12.34.56.78", "numcross kept puzzle " + first + "\n");
        std::vector<std::string> notes;
        EXPECT_FALSE(KeptFiles(temp.path).find(late, playsOn, notes));
        ASSERT_EQ(notes.size(), 1u);
        EXPECT_LT(notes[0].size(), 300u);
        for (char c : notes[0]) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << notes[0];
        EXPECT_NE(notes[0].find("kept by another version ("), std::string::npos) << notes[0];
    }
}

// A solved puzzle is no longer kept, is said so with its count, guesses and time, and is added to
// the record that --stats reads.
TEST(KeptFiles, ASolvedPuzzleIsRecordedAndCounted) {
    TempDir temp;
    bool unreadable = false;
    auto solvedStats = [&unreadable](const std::string& folder) { return numcross::solvedStats(folder, unreadable); };
    EXPECT_EQ(solvedStats(temp.path), "no puzzle solved yet (none in " + temp.path + "/solved)");
    const Answer match{26, Answer::Way::across, 1, 1, Answer::Outcome::match};
    const KeptPuzzle done{late, {match, keptEarly.answers[0], match}};
    {
        KeptFiles files(temp.path);
        files.keep({late, {match}});
        files.solved(done);
        EXPECT_FALSE(std::filesystem::exists(temp / "12.34.56.78"));
        EXPECT_EQ(files.report(), "Solved: the puzzle of 12:34:56.78, all 2 numbers placed with 1 guess, in 1 min");
    }
    EXPECT_EQ(readFile(temp / "solved"), "numcross solved 1\n12:34:56.78 1 0\n");
    EXPECT_EQ(solvedStats(temp.path),
              "1 puzzle solved; the fewest guesses 1 (the puzzle of 12:34:56.78), the median time 1 min");
    {
        KeptFiles daily(temp.path);
        daily.playingDaily("2027-01-03");
        EXPECT_EQ(daily.dailyLine(), "") << "not yet solved";
        daily.solved({early, {match}});
        EXPECT_EQ(daily.dailyLine(), "numcross 2027-01-03: solved with 0 guesses in 1 min");
    }
    std::ofstream(temp / "solved", std::ios::app) << "a line of no record\n23:59:59.99 4 3000\n";
    EXPECT_EQ(solvedStats(temp.path),
              "3 puzzles solved; the fewest guesses 0 (the puzzle of 07:05:09.31), the median time 1 min\n"
              "numcross 2027-01-03: solved with 0 guesses in 1 min\n"
              "1 line of " + temp.path + "/solved passed over: not a solved puzzle's");
    std::ofstream(temp / "solved", std::ios::app) << "00:00:00.00 7 3700\n";
    EXPECT_NE(solvedStats(temp.path).find("4 puzzles solved; the fewest guesses 0"), std::string::npos);
    EXPECT_NE(solvedStats(temp.path).find("the median time 25 min"), std::string::npos) << solvedStats(temp.path);
    EXPECT_FALSE(unreadable);
}

// A record that is there but cannot be read is no "no puzzle solved yet": --stats says what is
// wrong with it, and fails.
TEST(KeptFiles, ARecordThatCannotBeReadIsSaidSo) {
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
        std::string said;  // after the path
        bool unreadable;
    };
    const std::vector<Case> cases = {
        {"no record", [](const auto&) {}, "", false},
        {"an empty file", [](const auto& path) { std::ofstream{path}; }, "", false},
        {"the header alone", [](const auto& path) { std::ofstream{path} << "numcross solved 1\n"; }, "", false},
        {"a folder", [](const auto& path) { std::filesystem::create_directory(path); }, ": Is a directory", true},
        {"another file's text", [](const auto& path) { std::ofstream{path} << "12:34:56.78 1 60\n"; },
         ": its first line is not \"numcross solved 1\"", true},
        {"lines that do not read",
         [](const auto& path) { std::ofstream{path} << "numcross solved 1\n12:34:56.78 one 60\n99:00:00.00 1 60\n"; },
         " passed over", false},
    };
    for (const Case& c : cases) {
        TempDir temp;
        c.make(temp / "solved");
        bool unreadable = !c.unreadable;
        std::string said = solvedStats(temp.path, unreadable);
        EXPECT_EQ(unreadable, c.unreadable) << c.what << ": " << said;
        if (c.unreadable)
            EXPECT_EQ(said, "the record of solved puzzles " + temp.path + "/solved cannot be read" + c.said) << c.what;
        else if (c.said.empty())
            EXPECT_EQ(said, "no puzzle solved yet (none in " + temp.path + "/solved)") << c.what;
        else
            EXPECT_EQ(said, "no puzzle solved yet (none in " + temp.path + "/solved)\n2 lines of " + temp.path +
                                "/solved passed over: not a solved puzzle's")
                << c.what;
    }
}

// A record of solved puzzles that is a FIFO nobody reads would hold the game at its last match,
// its keys and F9 gone, while an open for writing waited for a reader: it is passed by, said in
// a note. The solve runs in a child of its own, so that a wait ends as a failure, not a hang.
TEST(KeptFiles, ASolvedRecordThatIsAFifoHoldsNothingUp) {
    TempDir temp;
    ASSERT_EQ(mkfifo((temp / "solved").c_str(), 0600), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        alarm(60);  // a guard against a wait for ever, far above any solve's time
        KeptFiles files(temp.path);
        files.solved({late, {{26, Answer::Way::across, 1, 1, Answer::Outcome::match}}});
        bool noted = files.notes().size() == 1 && files.notes()[0].find("the record of solved puzzles") == 0;
        _exit(noted ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status)) << "the solve waited for a reader of the FIFO";
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "no note of the record that lacks it";
    EXPECT_TRUE(std::filesystem::is_fifo(temp / "solved"));
}

}  // namespace
}  // namespace numcross::testing
