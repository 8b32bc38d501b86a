// SPDX-License-Identifier: MIT
// The reader of compiled terminfo entries beside libtinfo, the library it stands in for: every
// entry of the system's folders read by both, the capabilities the game uses compared, and the
// strings it sends made by both; then hostile entries and strings, which must be refused cleanly
// or give what libtinfo gives.
#include "terminal/terminfo.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files.h"

// Last: terminfo defines a macro for every capability's long name.
#include <curses.h>
#include <term.h>

// libtinfo keeps some of what a refused or released entry took for the life of the process; the
// sanitizers' build is told so, and finds the reader's own leaks all the same.
extern "C" const char* __lsan_default_suppressions() { return "leak:libtinfo.so\n"; }

namespace numcross {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

std::string* collected = nullptr;
int collect(int c) {
    collected->push_back(static_cast<char>(c));
    return c;
}

// What libtinfo sends for `capability` with these parameters, through tputs where `padded` (for a
// terminal with no pad character, tputs sleeps its delays: only the parameters are compared).
std::string theirs(const char* capability, const TermParameters& p, bool padded = true) {
    if (capability == nullptr || capability == reinterpret_cast<char*>(-1)) return "<none>";
    char* filled = tiparm(capability, p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8]);
    if (filled == nullptr) return "<error>";
    if (!padded) return filled;
    std::string out;
    collected = &out;
    tputs(filled, 1, collect);
    collected = nullptr;
    return out;
}

Padding paddingOf(const TermInfo& entry, int baudRate) {
    Padding padding;
    padding.baudRate = baudRate;
    padding.noPadChar = entry.flag("npc");
    if (const char* pad = entry.string("pad")) padding.padChar = *pad;
    return padding;
}

std::string ours(const TermInfo& entry, const char* name, const TermParameters& p, std::array<int, 26>& statics,
                 int baudRate, bool padded = true) {
    const char* capability = entry.string(name);
    if (capability == nullptr) return "<none>";
    std::string filled = withParameters(capability, p, statics);
    return padded ? withPadding(filled, paddingOf(entry, baudRate)) : filled;
}

std::string shown(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 32 && c < 127 && c != '\\') {
            out.push_back(static_cast<char>(c));
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\%03o", c);
            out += escaped;
        }
    }
    return out;
}

std::vector<std::string> systemFolders() {
    std::vector<std::string> folders;
    std::string list = NUMCROSS_TERMINFO_DIRS;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = std::min(list.find(':', start), list.size());
        if (end > start && fs::is_directory(list.substr(start, end - start))) folders.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return folders;
}

// The environment libtinfo and the reader look entries up in, set for one test and put back.
class Environment {
public:
    Environment(std::initializer_list<std::pair<const char*, const char*>> settings) {
        for (auto [name, value] : settings) {
            const char* old = std::getenv(name);
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            if (value != nullptr) setenv(name, value, 1);
            else unsetenv(name);
        }
    }
    ~Environment() {
        for (auto& [name, value] : saved_) {
            if (value) setenv(name.c_str(), value->c_str(), 1);
            else unsetenv(name.c_str());
        }
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A pseudo-terminal of the test's own at a line speed, with no size, for libtinfo to read the
// speed of (and the size from the entry).
class Pty {
public:
    explicit Pty(speed_t speed) {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        slave_ = ::open(ptsname(master_), O_RDWR | O_NOCTTY);
        termios modes{};
        if (slave_ < 0 || tcgetattr(slave_, &modes) != 0) return;
        cfsetospeed(&modes, speed);
        cfsetispeed(&modes, speed);
        tcsetattr(slave_, TCSANOW, &modes);
        winsize none{};
        ioctl(slave_, TIOCSWINSZ, &none);
    }
    ~Pty() {
        if (slave_ >= 0) ::close(slave_);
        if (master_ >= 0) ::close(master_);
    }
    int fd() const { return slave_; }

private:
    int master_ = -1, slave_ = -1;
};

// libtinfo's entry of `name` made current, on a line at 38400 baud (a pty's own speed) or that
// of `line`; false where it refuses it.
bool theirSetup(const char* name, const Pty* line = nullptr) {
    static const Pty usual(B38400);
    int error = 0;
    return setupterm(name, (line != nullptr ? line : &usual)->fd(), &error) == OK;
}
void theirRelease() { del_curterm(set_curterm(nullptr)); }

constexpr const char* flagsUsed[] = {"am", "bce", "xenl", "xon", "npc", "gn", "hc", "km", "bw", "xsb", "eo"};
constexpr const char* numbersUsed[] = {"colors", "lines", "cols", "pb", "it", "pairs", "lm", "xmc"};
constexpr const char* stringsUsed[] = {
    "cup",   "hpa",   "cuf",   "cr",    "cub1",  "clear", "civis", "cnorm", "smacs", "rmacs", "acsc",
    "setaf", "setab", "rev",   "smcup", "rmcup", "smkx",  "rmkx",  "kmous", "kcuu1", "kcud1", "kcub1",
    "kcuf1", "khome", "kend",  "kpp",   "knp",   "kich1", "kdch1", "kf1",   "kf2",   "kf3",   "kf4",
    "kf5",   "kf6",   "kf7",   "kf8",   "kf9",   "kf10",  "kf11",  "kf12",  "pad",   "sgr",   "sgr0",
    "bold",  "el",    "ed",    "bel",   "flash", "csr",   "vpa",   "cud",   "cuu",   "cub",   "op",
    "cbt",   "tbc",   "home",  "cuf1",  "cuu1",  "cud1",  "initc", "setf",  "setb",
    "Ss",    "Se",    "Cs",    "Cr",    "XM",    "kDC5",  "kUP5",  "E3",    "Ms",    "TS",    "smxx",
};
constexpr const char* extendedFlagsUsed[] = {"AX", "XT", "G0", "RGB"};
constexpr const char* extendedNumbersUsed[] = {"U8", "RGB"};

// A capability that takes a string parameter (%s, %l) cannot be given numbers through tiparm.
bool takesText(const char* capability) {
    std::string_view s(capability);
    for (std::size_t at = 0; (at = s.find('%', at)) != std::string_view::npos && at + 1 < s.size(); at += 2) {
        if (s[at + 1] == 'l') return true;
        std::size_t i = at + 1;
        while (i < s.size() && std::string_view(":-+# .0123456789").find(s[i]) != std::string_view::npos) ++i;
        if (i < s.size() && s[i] == 's') return true;
        if (s[at + 1] == '%') continue;
    }
    return false;
}

TEST(TermInfoReader, EveryEntryOfTheSystemReadsAsLibtinfoReadsIt) {
    std::vector<std::string> folders = systemFolders();
    if (folders.empty()) GTEST_SKIP() << "no terminfo folders in " << NUMCROSS_TERMINFO_DIRS;
    Environment environment{{"TERMINFO_DIRS", nullptr}, {"LINES", nullptr}, {"COLUMNS", nullptr}, {"HOME", "/nonexistent"}};
    const std::vector<int> places = {0, 1, 7, 9, 10, 23, 24, 99, 100, 101, 199, 200};
    int entries = 0, refused = 0;
    std::vector<std::string> failures;
    auto differs = [&](const std::string& entry, const std::string& what, const std::string& mine, const std::string& their) {
        if (mine != their && failures.size() < 40) {
            failures.push_back(entry + ": " + what + ": ours \"" + shown(mine) + "\", libtinfo's \"" + shown(their) + "\"");
        }
    };
    for (const std::string& folder : folders) {
        for (const auto& file : fs::recursive_directory_iterator(folder)) {
            if (!file.is_regular_file() || file.path().parent_path() == fs::path(folder)) continue;
            std::string name = file.path().filename();
            Environment here{{"TERMINFO", folder.c_str()}};
            std::optional<TermInfo> entry = TermInfo::find(name);
            if (!theirSetup(name.c_str())) {
                // libtinfo refuses generic and printing terminals, which the game refuses too.
                if (entry && !entry->flag("gn") && !entry->flag("hc")) failures.push_back(name + ": refused by libtinfo only");
                ++refused;
                continue;
            }
            ++entries;
            if (!entry) {
                failures.push_back(name + ": refused by ours only");
                theirRelease();
                continue;
            }
            for (const char* flag : flagsUsed) differs(name, flag, std::to_string(entry->flag(flag)), std::to_string(tigetflag(flag) > 0));
            for (const char* flag : extendedFlagsUsed) differs(name, flag, std::to_string(entry->flag(flag)), std::to_string(tigetflag(flag) > 0));
            for (const char* number : numbersUsed) {
                // Where the entry gives no size, libtinfo says 24 x 80 (as the game does).
                int mine = entry->number(number);
                if (mine == -1 && std::string_view(number) == "lines") mine = 24;
                if (mine == -1 && std::string_view(number) == "cols") mine = 80;
                differs(name, number, std::to_string(mine), std::to_string(tigetnum(number)));
            }
            for (const char* number : extendedNumbersUsed) {
                int their = tigetnum(number);
                differs(name, number, std::to_string(entry->number(number)), std::to_string(their == -2 && entry->number(number) == -1 ? -1 : their));
            }
            for (const char* capability : stringsUsed) {
                char* their = tigetstr(capability);
                bool given = their != nullptr && their != reinterpret_cast<char*>(-1);
                const char* mine = entry->string(capability);
                differs(name, capability, mine ? mine : "<none>", given ? their : "<none>");
            }
            std::array<int, 26> statics{};
            {
                int baudRate = 38400;
                auto compare = [&](const char* capability, const TermParameters& p, const std::string& what) {
                    const char* mine = entry->string(capability);
                    if (mine != nullptr && takesText(mine)) return;
                    bool padded = !entry->flag("npc");
                    differs(name, what, ours(*entry, capability, p, statics, baudRate, padded),
                            theirs(tigetstr(capability), p, padded));
                };
                for (int row : places) {
                    for (int column : places) compare("cup", {row, column}, "cup " + std::to_string(row) + " " + std::to_string(column));
                    compare("hpa", {row}, "hpa " + std::to_string(row));
                    compare("cuf", {row}, "cuf " + std::to_string(row));
                }
                for (int colour = 0; colour < 256; ++colour) {
                    compare("setaf", {colour}, "setaf " + std::to_string(colour));
                    compare("setab", {colour}, "setab " + std::to_string(colour));
                }
                for (int shape = 0; shape <= 6; ++shape) compare("Ss", {shape}, "Ss " + std::to_string(shape));
                for (int bits = 0; bits < 512; bits += 37) {
                    TermParameters p{};
                    for (int i = 0; i < 9; ++i) p[static_cast<std::size_t>(i)] = (bits >> i) & 1;
                    compare("sgr", p, "sgr " + std::to_string(bits));
                }
                for (const char* plain : {"clear", "smcup", "rmcup", "cnorm", "civis", "el", "ed", "flash", "bel", "Se"}) {
                    compare(plain, {}, plain);
                }
            }
            theirRelease();
        }
    }
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_GT(entries, 20) << "libtinfo read too few entries for a comparison";
    std::printf("compared %d entries with libtinfo (%d refused by both)\n", entries, refused);
}

// The lookup: $TERMINFO first, then the letter or its hex folder, an empty $TERMINFO_DIRS element
// standing for the system's folders.
TEST(TermInfoReader, LooksEntriesUpWhereLibtinfoDoes) {
    std::vector<std::string> folders = systemFolders();
    if (folders.empty()) GTEST_SKIP() << "no terminfo folders";
    std::string vt100;
    for (const std::string& folder : folders) {
        if (fs::exists(folder + "/v/vt100")) vt100 = readFile(folder + "/v/vt100");
    }
    if (vt100.empty()) GTEST_SKIP() << "no vt100 entry";
    TempDir home;
    fs::create_directories(fs::path(home.path) / "6f");
    std::ofstream(fs::path(home.path) / "6f" / "own-vt", std::ios::binary) << vt100;  // a hex folder, as on case-blind file systems
    fs::create_directories(fs::path(home.path) / "l");
    std::ofstream(fs::path(home.path) / "l" / "lettered", std::ios::binary) << vt100;
    {
        Environment environment{{"TERMINFO", home.path.c_str()}, {"TERMINFO_DIRS", nullptr}};
        EXPECT_TRUE(TermInfo::find("lettered"));
        EXPECT_TRUE(theirSetup("lettered"));
        theirRelease();
        std::optional<TermInfo> entry = TermInfo::find("own-vt");
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->names().substr(0, 6), "vt100|");
    }
    {
        std::string list = ":" + fs::path(home.path).string();
        Environment environment{{"TERMINFO", nullptr}, {"HOME", "/nonexistent"}, {"TERMINFO_DIRS", list.c_str()}};
        EXPECT_TRUE(TermInfo::find("vt100"));
        EXPECT_TRUE(TermInfo::find("own-vt"));
    }
    {
        Environment environment{{"TERMINFO", nullptr}, {"HOME", home.path.c_str()}, {"TERMINFO_DIRS", "/nonexistent"}};
        fs::create_directories(fs::path(home.path) / ".terminfo" / "m");
        std::ofstream(fs::path(home.path) / ".terminfo" / "m" / "mine", std::ios::binary) << vt100;
        EXPECT_TRUE(TermInfo::find("mine"));
        EXPECT_FALSE(TermInfo::find("vt100")) << "TERMINFO_DIRS without an empty element leaves the system out";
    }
    for (const char* bad : {"", ".", "..", "../v/vt100", "v/vt100", "no-such-terminal"}) {
        EXPECT_FALSE(TermInfo::find(bad)) << bad;
    }
}

// A compiled entry written by hand: the header's six numbers, then the parts as given.
std::string shortsOf(std::initializer_list<int> values) {
    std::string out;
    for (int value : values) {
        out.push_back(static_cast<char>(value & 0xff));
        out.push_back(static_cast<char>((value >> 8) & 0xff));
    }
    return out;
}

// What libtinfo reads of a few capabilities of `name`, in a child of the test's own, since
// some damaged entries make libtinfo itself fail: none where it did.
std::optional<std::string> theirReading(const std::string& name) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    std::fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        ::close(pipeEnds[0]);
        std::string reading = "<refused>";
        int error = 0;
        if (setupterm(name.c_str(), -1, &error) == OK) {
            reading.clear();
            for (const char* capability : {"cup", "Ss", "setaf", "kmous"}) {
                char* value = tigetstr(capability);
                bool given = value != nullptr && value != reinterpret_cast<char*>(-1);
                reading += std::string(capability) + "=" + (given ? value : "<none>") + ",";
            }
            reading += "cols#" + std::to_string(tigetnum("cols"));
        }
        ssize_t written = ::write(pipeEnds[1], reading.data(), reading.size());
        _exit(written == static_cast<ssize_t>(reading.size()) ? 0 : 1);
    }
    ::close(pipeEnds[1]);
    std::string reading;
    char buffer[4096];
    for (ssize_t count; (count = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) reading.append(buffer, static_cast<std::size_t>(count));
    ::close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return reading;
}

TEST(TermInfoReader, RefusesDamagedEntriesAsLibtinfoDoes) {
    std::string vt100, xterm;
    for (const std::string& folder : systemFolders()) {
        if (fs::exists(folder + "/v/vt100")) vt100 = readFile(folder + "/v/vt100");
        if (fs::exists(folder + "/x/xterm-256color")) xterm = readFile(folder + "/x/xterm-256color");
    }
    if (vt100.empty() || xterm.empty()) GTEST_SKIP() << "no vt100 or xterm-256color entry";
    // A small whole entry: names "t|test", am, cols#80 and cup.
    std::string good = shortsOf({0432, 7, 2, 1, 11, 12}) + std::string("t|test\0", 7) + std::string("\0\1", 2) +
                       std::string("\0", 1) + shortsOf({80}) + shortsOf({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 0}) +
                       std::string("\x1b[%p1%dH\0\0\0", 12);
    // With an extended part: the flag AX, the number U8#1 and the string Ss, the names after the value.
    std::string extended = good + shortsOf({1, 1, 1, 4, 19}) + std::string("\1\0", 2) + shortsOf({1, 0, 0, 3, 6}) +
                           std::string("\x1b[%p1%d q\0AX\0U8\0Ss\0", 19);
    std::vector<std::pair<std::string, std::string>> cases = {
        {"good", good},
        {"extended", extended},
        {"names only", shortsOf({0432, 2, 0, 0, 0, 0}) + std::string("t\0", 2)},
        {"extended name out of its table", extended.substr(0, extended.size() - 25) + shortsOf({9}) + extended.substr(extended.size() - 23)},
        {"extended name without NUL", extended.substr(0, extended.size() - 1) + "s"},
        {"bad magic", shortsOf({0433}) + good.substr(2)},
        {"empty", ""},
        {"header only", good.substr(0, 12)},
        {"names without NUL", shortsOf({0432, 6, 0, 0, 0, 0}) + "t|test"},
        {"negative count", shortsOf({0432, 7, -3, 1, 11, 12}) + good.substr(12)},
        {"huge table", shortsOf({0432, 7, 2, 1, 11, 30000}) + good.substr(12)},
        {"offset past the table", good.substr(0, 12 + 7 + 2 + 1 + 2 + 20) + shortsOf({400}) + good.substr(12 + 7 + 2 + 1 + 2 + 22)},
        {"string without NUL", shortsOf({0432, 7, 2, 1, 11, 9}) + good.substr(12, 7 + 2 + 1 + 2 + 22) + "\x1b[%p1%dH"},
        {"too large", xterm + std::string(TermInfo::largestEntry, '\0')},
        {"extended header cut", xterm.substr(0, xterm.size() - 1)},
    };
    // Every cut of a real entry, and every byte of its header turned into each hostile value.
    for (std::size_t cut = 0; cut < xterm.size(); cut += 7) cases.emplace_back("cut at " + std::to_string(cut), xterm.substr(0, cut));
    for (std::size_t at = 0; at < 12; ++at) {
        for (int value : {0x00, 0x7f, 0x80, 0xff}) {
            std::string damaged = xterm;
            damaged[at] = static_cast<char>(value);
            cases.emplace_back("header byte " + std::to_string(at) + " = " + std::to_string(value), damaged);
        }
    }
    TempDir folder;
    fs::create_directories(fs::path(folder.path) / "d");
    Environment environment{{"TERMINFO", folder.path.c_str()}, {"TERMINFO_DIRS", "/nonexistent"}, {"HOME", "/nonexistent"}};
    int index = 0;
    for (const auto& [what, bytes] : cases) {
        std::string name = "d" + std::to_string(index++);
        std::ofstream(fs::path(folder.path) / "d" / name, std::ios::binary) << bytes;
        std::optional<TermInfo> entry = TermInfo::find(name);
        std::string mine = "<refused>";
        if (entry) {
            mine.clear();
            for (const char* capability : {"cup", "Ss", "setaf", "kmous"}) {
                const char* value = entry->string(capability);
                mine += std::string(capability) + "=" + (value ? value : "<none>") + ",";
            }
            // Where the entry gives no width, libtinfo says 80 (as the game does).
            mine += "cols#" + std::to_string(entry->number("cols") == -1 ? 80 : entry->number("cols"));
        }
        std::optional<std::string> their = theirReading(name);
        if (!their) {
            // libtinfo itself fails on some damaged entries; ours must not.
        } else if (*their == "<refused>") {
            EXPECT_EQ(shown(mine), shown(*their)) << what << ": libtinfo refuses it";
        } else if (entry) {
            // A cut entry whose front libtinfo takes may be refused by ours; where both take it, both read the same.
            EXPECT_EQ(shown(mine), shown(*their)) << what;
        }
        if (what == "good") {
            ASSERT_TRUE(entry);
            EXPECT_TRUE(entry->flag("am"));
            EXPECT_EQ(entry->number("cols"), 80);
            EXPECT_STREQ(entry->string("cup"), "\x1b[%p1%dH");
        }
        if (what == "extended") {
            ASSERT_TRUE(entry);
            // Moved, as the terminal keeps it: what it reads is the moved entry's own.
            std::optional<TermInfo> kept = std::move(entry);
            EXPECT_EQ(kept->names(), "t|test");
            EXPECT_TRUE(kept->flag("AX"));
            EXPECT_EQ(kept->number("U8"), 1);
            EXPECT_STREQ(kept->string("Ss"), "\x1b[%p1%d q");
            EXPECT_STREQ(kept->string("cup"), "\x1b[%p1%dH");
            // A name is looked up among those of its own kind, and whole.
            EXPECT_FALSE(kept->flag("U8"));
            EXPECT_EQ(kept->number("AX"), -1);
            EXPECT_EQ(kept->string("AX"), nullptr);
            for (const char* other : {"S", "Sss", "s", ""}) EXPECT_EQ(kept->string(other), nullptr) << other;
        }
        if (what == "names only") {
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->names(), "t");
            EXPECT_FALSE(entry->flag("am"));
            EXPECT_EQ(entry->number("cols"), -1);
            EXPECT_EQ(entry->string("cup"), nullptr);
        }
        if (what == "bad magic" || what == "empty" || what == "too large" || what == "names without NUL" ||
            what == "extended name out of its table" || what == "extended name without NUL") {
            EXPECT_FALSE(entry) << what;
        }
    }
}

// The parameter language and the padding on strings no entry has: what libtinfo makes of them,
// never a crash (the sanitizers' build runs these).
TEST(TermInfoReader, HostileStringsGiveWhatLibtinfoGives) {
    std::string deep;
    for (int i = 0; i < 5000; ++i) deep += "%?%p1%t";
    deep += "x";
    for (int i = 0; i < 5000; ++i) deep += "%;";
    // More pushes than the stack holds, with and without a parameter named.
    std::string pushes;
    for (int i = 1; i <= 22; ++i) pushes += "%{" + std::to_string(i) + "}";
    for (int i = 0; i < 24; ++i) pushes += "%d,";
    const std::vector<std::string> strings = {
        "%p0%d", "%p1%p2%/%d", "%p1%p2%m%d", "%d%d%d", "%+%d", "%{2147483647}%{1}%+%d", "%{99999999999}%d",
        "%p1%{0}%/%d", "%'a'%c%'\\0'", "%p1%c", "%{0}%c", "%p1%:-5dx", "%p1%:+d", "%p1%#x", "%p1% d",
        "%p1%5.3d", "%p1%o%X%x", "%?%p1%t1%e%p2%t2%e3%;", "%?%p2%t%?%p1%ta%eb%;%ec%;", "%e%;%t", "%?", "%",
        "%z%p1%d", "%i%p1%d;%p2%d", "%p1%Pa%ga%gb%d%d", "%p1%PA%gA%d", "%gZ%d", "%p1%!%d%p1%~%d",
        "%p1%p2%A%d%p1%p2%O%d", "%p1%p2%<%d%p1%p2%>%d%p1%p2%=%d", "%p1%p2%&%d%p1%p2%|%d%p1%p2%^%d",
        "%{12", "%'", "%'ab", "%p", "%P", "%g", "%p1%99999999d", "%p1%100d", "%p1%.100d", "%p1%:+d", "%p1%:+5d", "%p1%:-d|",
        "%p1%:#x", "%p1%: d", "%p1%:-+5d|", "%P%d", "%p1%q%d", "%p1%:5d", "%p1%Pb%gb%d", "%ga%d", "$$$<5>x", "%%%p1%d%%", deep, pushes, "%p1" + pushes, "%p1%03d%p1%-3d|%p1%05.2x",
        "a$<5>b", "a$<5*>b", "a$<5/>b", "a$<1.5>b", "a$<>b", "a$<5", "a$<x>b", "$<3*/>", "$$<2>$", "a$<5.>b",
        "a$<.5>b", "a$<7.5>b", "a$<10000>b",
    };
    Environment environment{{"TERMINFO", nullptr}, {"TERMINFO_DIRS", nullptr}, {"HOME", "/nonexistent"}};
    for (const char* terminal : {"vt100", "vt52", "ansi", "2621"}) {
        if (!theirSetup(terminal)) continue;
        std::optional<TermInfo> entry = TermInfo::find(terminal);
        ASSERT_TRUE(entry) << terminal;
        for (int baudRate : {38400, 1200}) {
            Pty line(baudRate == 38400 ? B38400 : B1200);
            if (!theirSetup(terminal, &line)) continue;
            for (const std::string& s : strings) {
                for (TermParameters p : {TermParameters{3, 0}, TermParameters{-7, 5}, TermParameters{0x7fffffff, -1}}) {
                    std::array<int, 26> statics{};
                    std::string mine = withPadding(withParameters(s, p, statics), paddingOf(*entry, baudRate));
                    EXPECT_EQ(shown(mine), shown(theirs(s.c_str(), p)))
                        << terminal << " at " << baudRate << ": \"" << s.substr(0, 60) << "\" with " << p[0] << "," << p[1];
                }
            }
            theirRelease();
        }
        theirRelease();
    }
}

TEST(TermInfoReader, BaudRatesOfTheLineSpeeds) {
    EXPECT_EQ(baudRateOf(B38400), 38400);
    EXPECT_EQ(baudRateOf(B9600), 9600);
    EXPECT_EQ(baudRateOf(B0), 0);
}

}  // namespace
}  // namespace numcross
