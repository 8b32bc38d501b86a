// SPDX-License-Identifier: MIT
#include "terminal/terminfo.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <utility>

#ifndef NUMCROSS_TERMINFO_DIRS
#define NUMCROSS_TERMINFO_DIRS "/etc/terminfo:/lib/terminfo:/usr/share/terminfo"
#endif

namespace numcross {

namespace {

// The standard capabilities this program reads, by their place in a compiled entry (term(5)
// gives the order: that of the capability tables in terminfo(5)).
struct Standard {
    std::string_view name;
    int index;
};
constexpr Standard standardBooleans[] = {
    {"bw", 0}, {"am", 1}, {"xsb", 2}, {"km", 8}, {"xenl", 4}, {"eo", 5}, {"gn", 6}, {"hc", 7},
    {"xon", 20}, {"npc", 25}, {"bce", 28},
};
constexpr Standard standardNumbers[] = {
    {"cols", 0}, {"it", 1}, {"lines", 2}, {"lm", 3}, {"xmc", 4}, {"pb", 5}, {"colors", 13}, {"pairs", 14},
};
constexpr Standard standardStrings[] = {
    {"cbt", 0},      {"bel", 1},      {"cr", 2},       {"csr", 3},      {"tbc", 4},      {"clear", 5},
    {"el", 6},       {"ed", 7},       {"hpa", 8},      {"cup", 10},     {"cud1", 11},    {"home", 12},
    {"civis", 13},   {"cub1", 14},    {"cnorm", 16},   {"cuf1", 17},    {"cuu1", 19},    {"smacs", 25},
    {"bold", 27},    {"smcup", 28},   {"rev", 34},     {"rmacs", 38},   {"sgr0", 39},    {"rmcup", 40},
    {"flash", 45},   {"kdch1", 59},   {"kcud1", 61},   {"kf1", 66},     {"kf10", 67},    {"kf2", 68},
    {"kf3", 69},     {"kf4", 70},     {"kf5", 71},     {"kf6", 72},     {"kf7", 73},     {"kf8", 74},
    {"kf9", 75},     {"khome", 76},   {"kich1", 77},   {"kcub1", 79},   {"knp", 81},     {"kpp", 82},
    {"kcuf1", 83},   {"kcuu1", 87},   {"rmkx", 88},    {"smkx", 89},    {"pad", 104},    {"cud", 107},
    {"cub", 111},    {"cuf", 112},    {"cuu", 114},    {"vpa", 127},    {"sgr", 131},    {"acsc", 146},
    {"kend", 164},   {"kf11", 216},   {"kf12", 217},   {"op", 297},     {"initc", 299},  {"setf", 302},
    {"setb", 303},   {"kmous", 355},  {"setaf", 359},  {"setab", 360},
};

template <std::size_t N>
int standardIndex(const Standard (&table)[N], std::string_view name) {
    for (const Standard& capability : table) {
        if (capability.name == name) return capability.index;
    }
    return -1;
}

// A little-endian number of `width` bytes (2 or 4) at `at`, the caller having checked it is there.
std::int32_t integerAt(const char* bytes, std::size_t at, std::uint32_t width) {
    auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])); };
    std::uint32_t word = byte(0) | byte(1) << 8;
    if (width == 2) return static_cast<std::int16_t>(word);
    return static_cast<std::int32_t>(word | byte(2) << 16 | byte(3) << 24);
}

// Walks a compiled entry front to back, never past its end: every step says whether it could.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    // The next `count` values of `width` bytes each.
    bool take(int count, std::uint32_t width, std::uint32_t& at) {
        if (count < 0 || static_cast<std::size_t>(count) * width > left()) return false;
        at = static_cast<std::uint32_t>(at_);
        at_ += static_cast<std::size_t>(count) * width;
        return true;
    }
    // The next `count` numbers of two bytes, each into one of `into`.
    bool shorts(std::initializer_list<int*> into) {
        if (2 * into.size() > left()) return false;
        for (int* value : into) {
            *value = integerAt(bytes_.data(), at_, 2);
            at_ += 2;
        }
        return true;
    }
    // The byte that keeps the next part at an even place, where there is one to skip.
    void alignEven() {
        if (at_ % 2 != 0 && at_ < bytes_.size()) ++at_;
    }
    std::size_t left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// Whether each of the `count` strings of `table` whose offsets are at `offsetsAt` of `bytes` is
// in it with its NUL: one that starts past the table's last NUL is refused, as is one absent (-1)
// or cancelled (-2) unless `absentAllowed`. `end`: the end of the furthest, past its NUL.
bool stringsWhole(std::string_view bytes, std::string_view table, std::uint32_t offsetsAt, std::uint32_t count,
                  bool absentAllowed, std::size_t* end = nullptr) {
    long last = static_cast<long>(table.size()) - 1;
    while (last >= 0 && table[static_cast<std::size_t>(last)] != '\0') --last;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::int32_t offset = integerAt(bytes.data(), offsetsAt + 2 * i, 2);
        if (offset < 0 && absentAllowed) continue;
        if (offset < 0 || offset > last) return false;
        if (end != nullptr) {
            const char* text = table.data() + offset;
            *end = std::max(*end, static_cast<std::size_t>(offset) + std::strlen(text) + 1);
        }
    }
    return true;
}

constexpr int legacyMagic = 0432;
constexpr int numbers32Magic = 01036;
constexpr int stackSize = 20;
constexpr int maxWidth = 999;

// The whole of the file at `path` into `bytes`, in one read of the size it has; false where it
// cannot be read or is no regular file or too large for an entry.
bool readEntryFile(const char* path, std::string& bytes) {
    int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) &&
              static_cast<std::size_t>(status.st_size) <= TermInfo::largestEntry;
    if (ok) {
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t got = 0;
        while (got < bytes.size()) {
            ssize_t count = ::read(fd, bytes.data() + got, bytes.size() - got);
            if (count < 0 && errno == EINTR) continue;
            if (count < 0) ok = false;
            if (count <= 0) break;
            got += static_cast<std::size_t>(count);
        }
        bytes.resize(got);
    }
    ::close(fd);
    return ok;
}

// Calls `visit` with each folder an entry is looked for in (see entryFolders), as a path and a
// part to put after it, until it returns true; whether one did.
template <typename Visit>
bool visitEntryFolders(Visit visit) {
    auto visitList = [&visit](std::string_view list, bool emptyIsSystem) {
        for (;;) {
            std::size_t colon = list.find(':');
            std::string_view folder = list.substr(0, colon);
            if (!folder.empty()) {
                if (visit(folder, std::string_view())) return true;
            } else if (emptyIsSystem) {
                std::string_view system = NUMCROSS_TERMINFO_DIRS;
                while (!system.empty()) {
                    std::size_t end = system.find(':');
                    if (!system.substr(0, end).empty() && visit(system.substr(0, end), std::string_view())) return true;
                    system = end == std::string_view::npos ? std::string_view() : system.substr(end + 1);
                }
            }
            if (colon == std::string_view::npos) return false;
            list.remove_prefix(colon + 1);
        }
    };
    if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0' && visit(own, std::string_view())) {
        return true;
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0' && visit(home, "/.terminfo")) return true;
    const char* list = std::getenv("TERMINFO_DIRS");
    if (list != nullptr && *list != '\0') return visitList(list, true);
    return visitList(NUMCROSS_TERMINFO_DIRS, false);
}

}  // namespace

std::vector<std::string> entryFolders() {
    std::vector<std::string> folders;
    visitEntryFolders([&folders](std::string_view folder, std::string_view tail) {
        folders.push_back(std::string(folder).append(tail));
        return false;
    });
    return folders;
}

std::optional<TermInfo> TermInfo::find(std::string_view name) {
    // A name that cannot be a file's own in a folder: no path, no "." or "..", no absurd length.
    if (name.empty() || name.size() > 512 || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    // Each folder's entry is in the folder of its first letter, else of that letter's hex.
    static constexpr char hexDigits[] = "0123456789abcdef";
    auto first = static_cast<unsigned char>(name[0]);
    const char hex[] = {hexDigits[first >> 4], hexDigits[first & 0xf]};
    const std::string_view letters[] = {name.substr(0, 1), std::string_view(hex, 2)};
    std::optional<TermInfo> found;
    std::string bytes;
    visitEntryFolders([&](std::string_view folder, std::string_view tail) {
        for (std::string_view letter : letters) {
            // folder tail / letter / name, NUL-terminated; a path too long for the system is none.
            char path[PATH_MAX];
            std::size_t length = 0;
            bool fits = true;
            for (std::string_view piece : {folder, tail, std::string_view("/"), letter, std::string_view("/"), name}) {
                fits = fits && length + piece.size() < sizeof path;
                if (fits) length += piece.copy(path + length, piece.size());
            }
            if (!fits) continue;
            path[length] = '\0';
            if (!readEntryFile(path, bytes)) continue;
            found = parseOwned(std::move(bytes));
            if (found) return true;
            bytes = std::string();
        }
        return false;
    });
    return found;
}

std::optional<TermInfo> TermInfo::parse(std::string_view bytes) {
    if (bytes.size() > largestEntry) return std::nullopt;
    return parseOwned(std::string(bytes));
}

std::optional<TermInfo> TermInfo::parseOwned(std::string bytes) {
    if (bytes.size() > largestEntry) return std::nullopt;
    std::string_view all(bytes);
    Reader reader(all);
    int magic = 0, nameSize = 0, booleanCount = 0, numberCount = 0, stringCount = 0, tableSize = 0;
    if (!reader.shorts({&magic, &nameSize, &booleanCount, &numberCount, &stringCount, &tableSize})) return std::nullopt;
    if (magic != legacyMagic && magic != numbers32Magic) return std::nullopt;
    TermInfo entry;
    entry.numberWidth_ = magic == numbers32Magic ? 4 : 2;
    // The next `count` values of `width` bytes as `part`.
    auto take = [&reader](int count, std::uint32_t width, Part& part) {
        part.count = static_cast<std::uint32_t>(std::max(count, 0));
        return reader.take(count, width, part.at);
    };
    Part table;
    if (nameSize <= 0 || !take(nameSize, 1, entry.names_) || !take(booleanCount, 1, entry.booleans_)) return std::nullopt;
    reader.alignEven();
    if (!take(numberCount, entry.numberWidth_, entry.numbers_) || !take(stringCount, 2, entry.strings_) ||
        !take(tableSize, 1, table)) {
        return std::nullopt;
    }
    std::size_t namesEnd = all.substr(entry.names_.at, entry.names_.count).find('\0');
    if (namesEnd == std::string_view::npos) return std::nullopt;
    entry.names_.count = static_cast<std::uint32_t>(namesEnd);
    entry.table_ = table.at;
    if (!stringsWhole(all, all.substr(table.at, table.count), entry.strings_.at, entry.strings_.count, true)) {
        return std::nullopt;
    }

    // The extended part, where there is one: its own header, values, then the names of all.
    reader.alignEven();
    if (reader.left() == 0) {
        entry.bytes_ = std::move(bytes);
        return entry;
    }
    // The fourth: the count of the table's strings, names and values.
    int extendedBooleans = 0, extendedNumbers = 0, extendedStrings = 0, tableStrings = 0, extendedTableSize = 0;
    if (!reader.shorts({&extendedBooleans, &extendedNumbers, &extendedStrings, &tableStrings, &extendedTableSize})) {
        return std::nullopt;
    }
    if (!take(extendedBooleans, 1, entry.extendedBooleans_)) return std::nullopt;
    reader.alignEven();
    if (!take(extendedNumbers, entry.numberWidth_, entry.extendedNumbers_) ||
        !take(extendedStrings, 2, entry.extendedStrings_)) {
        return std::nullopt;
    }
    long nameCount = static_cast<long>(extendedBooleans) + extendedNumbers + extendedStrings;
    Part extendedTable;
    if (!take(static_cast<int>(nameCount), 2, entry.extendedNames_) || !take(extendedTableSize, 1, extendedTable)) {
        return std::nullopt;
    }
    // The names follow the last of the values' strings; every name is there.
    std::string_view values = all.substr(extendedTable.at, extendedTable.count);
    std::size_t namesStart = 0;
    if (!stringsWhole(all, values, entry.extendedStrings_.at, entry.extendedStrings_.count, true, &namesStart)) {
        return std::nullopt;
    }
    std::string_view nameTable = values.substr(std::min(namesStart, values.size()));
    if (!stringsWhole(all, nameTable, entry.extendedNames_.at, entry.extendedNames_.count, false)) return std::nullopt;
    entry.extendedTable_ = extendedTable.at;
    entry.nameTable_ = static_cast<std::uint32_t>(nameTable.data() - all.data());
    entry.bytes_ = std::move(bytes);
    return entry;
}

std::int32_t TermInfo::numberAt(Part part, std::uint32_t index) const {
    return std::max(integerAt(bytes_.data(), part.at + numberWidth_ * index, numberWidth_), -1);
}

const char* TermInfo::textAt(std::uint32_t table, Part offsets, std::uint32_t index) const {
    std::int32_t offset = integerAt(bytes_.data(), offsets.at + 2 * index, 2);
    return offset < 0 ? nullptr : bytes_.data() + table + offset;
}

long TermInfo::extendedIndex(Part part, std::uint32_t first, std::string_view name) const {
    for (std::uint32_t i = 0; i < part.count; ++i) {
        const char* text = textAt(nameTable_, extendedNames_, first + i);
        std::size_t at = 0;
        while (at < name.size() && text[at] != '\0' && text[at] == name[at]) ++at;
        if (at == name.size() && text[at] == '\0') return i;
    }
    return -1;
}

bool TermInfo::flag(std::string_view name) const {
    int index = standardIndex(standardBooleans, name);
    if (index >= 0) {
        return static_cast<std::uint32_t>(index) < booleans_.count && bytes_[booleans_.at + static_cast<std::size_t>(index)] == 1;
    }
    long at = extendedIndex(extendedBooleans_, 0, name);
    return at >= 0 && bytes_[extendedBooleans_.at + static_cast<std::size_t>(at)] == 1;
}

int TermInfo::number(std::string_view name) const {
    int index = standardIndex(standardNumbers, name);
    if (index >= 0) {
        return static_cast<std::uint32_t>(index) < numbers_.count ? numberAt(numbers_, static_cast<std::uint32_t>(index)) : -1;
    }
    long at = extendedIndex(extendedNumbers_, extendedBooleans_.count, name);
    return at >= 0 ? numberAt(extendedNumbers_, static_cast<std::uint32_t>(at)) : -1;
}

const char* TermInfo::string(std::string_view name) const {
    int index = standardIndex(standardStrings, name);
    if (index >= 0) {
        return static_cast<std::uint32_t>(index) < strings_.count ? textAt(table_, strings_, static_cast<std::uint32_t>(index)) : nullptr;
    }
    long at = extendedIndex(extendedStrings_, extendedBooleans_.count + extendedNumbers_.count, name);
    return at >= 0 ? textAt(extendedTable_, extendedStrings_, static_cast<std::uint32_t>(at)) : nullptr;
}

namespace {

// The stack of the parameter language: a push onto a full one is lost, a pop of an empty one 0.
class Stack {
public:
    void push(int value) {
        if (size_ < stackSize) values_[size_++] = value;
    }
    int pop() { return size_ > 0 ? values_[--size_] : 0; }

private:
    std::array<int, stackSize> values_{};
    int size_ = 0;
};

// Arithmetic as the machine's int does it, wrapping where it overflows.
int wrapped(long long value) { return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value))); }

// From just after a %t whose test failed (or a %e reached), to just after the %e or %; that
// ends it, counting the %? ... %; nested in between. `atElse`: a %e ends it too.
std::size_t skipBranch(std::string_view s, std::size_t at, bool atElse) {
    int depth = 0;
    while (at < s.size()) {
        if (s[at] != '%' || at + 1 >= s.size()) {
            ++at;
            continue;
        }
        char c = s[at + 1];
        at += 2;
        if (c == '?') {
            ++depth;
        } else if (c == ';') {
            if (depth == 0) return at;
            --depth;
        } else if (c == 'e' && depth == 0 && atElse) {
            return at;
        }
    }
    return at;
}

bool namesParameters(std::string_view s) {
    for (std::size_t at = 0; at + 2 < s.size(); ++at) {
        if (s[at] != '%') continue;
        if (s[at + 1] == 'p' && s[at + 2] >= '1' && s[at + 2] <= '9') return true;
        ++at;  // %% and the like: the next is no % of its own
    }
    return false;
}

// The text of `s` from `at` up to its next `marker` (or its end), appended to out in one piece:
// where it stops.
std::size_t appendUpTo(std::string& out, std::string_view s, std::size_t at, char marker) {
    std::size_t end = std::min(s.find(marker, at), s.size());
    out.append(s.substr(at, end - at));
    return end;
}

}  // namespace

std::string withParameters(std::string_view s, const TermParameters& given, std::array<int, 26>& statics) {
    std::string out;
    TermParameters parameters = given;
    std::array<int, 26> dynamics{};
    Stack stack;
    // A string that names no parameter (of termcap's kind) finds the first two on the stack.
    if (!namesParameters(s)) {
        stack.push(parameters[1]);
        stack.push(parameters[0]);
    }
    std::size_t at = 0;
    while (at < s.size()) {
        if (s[at] != '%') {
            at = appendUpTo(out, s, at, '%');
            continue;
        }
        if (++at >= s.size()) break;
        char c = s[at++];
        auto next = [&]() -> char { return at < s.size() ? s[at++] : '\0'; };
        switch (c) {
        case '%': out.push_back('%'); break;
        case 'c': {
            int value = stack.pop();
            out.push_back(value == 0 ? static_cast<char>(0200) : static_cast<char>(value));
            break;
        }
        case 'p': {
            char digit = next();
            if (digit >= '1' && digit <= '9') stack.push(parameters[static_cast<std::size_t>(digit - '1')]);
            else stack.push(0);
            break;
        }
        case 'P':
        case 'g': {
            char variable = next();
            int* slot = variable >= 'a' && variable <= 'z'   ? &dynamics[static_cast<std::size_t>(variable - 'a')]
                        : variable >= 'A' && variable <= 'Z' ? &statics[static_cast<std::size_t>(variable - 'A')]
                                                             : nullptr;
            if (c == 'P') {
                int value = stack.pop();
                if (slot != nullptr) *slot = value;
            } else {
                stack.push(slot != nullptr ? *slot : 0);
            }
            break;
        }
        case '\'':  // %'c': the character, then its closing quote, whatever stands there
            stack.push(static_cast<unsigned char>(next()));
            next();
            break;
        case '{': {
            long long value = 0;
            while (at < s.size() && s[at] >= '0' && s[at] <= '9') value = std::min(value * 10 + (s[at++] - '0'), 1LL << 40);
            if (at < s.size() && s[at] == '}') ++at;
            stack.push(wrapped(value));
            break;
        }
        case 'l': stack.pop(); stack.push(0); break;
        case '+': case '-': case '*': case '/': case 'm': case '&': case '|': case '^':
        case '=': case '<': case '>': case 'A': case 'O': {
            long long b = stack.pop(), a = stack.pop();
            long long result = 0;
            switch (c) {
            case '+': result = a + b; break;
            case '-': result = a - b; break;
            case '*': result = a * b; break;
            case '/': result = b != 0 && !(a == INT32_MIN && b == -1) ? a / b : 0; break;
            case 'm': result = b != 0 && !(a == INT32_MIN && b == -1) ? a % b : 0; break;
            case '&': result = a & b; break;
            case '|': result = a | b; break;
            case '^': result = a ^ b; break;
            case '=': result = a == b; break;
            case '<': result = a < b; break;
            case '>': result = a > b; break;
            case 'A': result = a != 0 && b != 0; break;
            case 'O': result = a != 0 || b != 0; break;
            default: break;
            }
            stack.push(wrapped(result));
            break;
        }
        case '!': stack.push(!stack.pop()); break;
        case '~': stack.push(~stack.pop()); break;
        case 'i': parameters[0] = wrapped(static_cast<long long>(parameters[0]) + 1);
                  parameters[1] = wrapped(static_cast<long long>(parameters[1]) + 1); break;
        case '?': case ';': break;
        case 't':
            if (stack.pop() == 0) at = skipBranch(s, at, true);
            break;
        case 'e': at = skipBranch(s, at, false); break;
        default: {
            // A number printed as printf would: %[[:]flags][width[.precision]][doxXs], the flags
            // - # and space after a colon, # and space without one.
            std::size_t i = at - 1;
            if (s[i] == 'd') {  // the usual one, %d, printed without printf
                char text[16];
                auto printed = std::to_chars(text, text + sizeof text, stack.pop());
                out.append(text, printed.ptr);
                break;
            }
            bool colon = s[i] == ':';
            if (colon) ++i;
            std::string format = "%";
            while (i < s.size() && (s[i] == '#' || s[i] == ' ' || (colon && s[i] == '-'))) format.push_back(s[i++]);
            // A width or precision past any screen's is left out.
            auto number = [&]() {
                long long value = 0;
                std::size_t start = i;
                for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) value = std::min(value * 10 + (s[i] - '0'), 1LL << 20);
                return i > start && value <= maxWidth ? std::string(s.substr(start, i - start)) : std::string();
            };
            format += number();
            if (i < s.size() && s[i] == '.') {
                ++i;
                std::string precision = number();
                if (!precision.empty()) format += "." + precision;
            }
            char conversion = i < s.size() ? s[i] : '\0';
            at = std::min(i + 1, s.size());  // an unknown conversion is dropped with its format
            if (conversion != 'd' && conversion != 'o' && conversion != 'x' && conversion != 'X' && conversion != 's') break;
            format.push_back(conversion == 's' ? 'd' : conversion);
            int value = stack.pop();
            char text[2 * maxWidth + 16];
            int length = std::snprintf(text, sizeof text, format.c_str(), value);
            if (length > 0) out.append(text, std::min(static_cast<std::size_t>(length), sizeof text - 1));
            break;
        }
        }
    }
    // The result is a C string: a %c of a multiple of 256 ends it.
    if (std::size_t end = out.find('\0'); end != std::string::npos) out.resize(end);
    return out;
}

int baudRateOf(unsigned speed) {
    constexpr std::pair<speed_t, int> rates[] = {
        {B0, 0},         {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
        {B150, 150},     {B200, 200},       {B300, 300},       {B600, 600},       {B1200, 1200},
        {B1800, 1800},   {B2400, 2400},     {B4800, 4800},     {B9600, 9600},     {B19200, 19200},
        {B38400, 38400}, {B57600, 57600},   {B115200, 115200}, {B230400, 230400}, {B460800, 460800},
        {B921600, 921600},
    };
    for (auto [constant, rate] : rates) {
        if (constant == speed) return rate;
    }
    return 0;
}

std::string withPadding(std::string_view s, const Padding& padding, int affected) {
    std::string out;
    std::size_t at = 0;
    while (at < s.size()) {
        if (s[at] != '$') {
            at = appendUpTo(out, s, at, '$');
            continue;
        }
        if (at + 1 >= s.size() || s[at + 1] != '<') {
            out.append(s.substr(at, 2));  // "$$" too: the $ and what follows it, as they are
            at += 2;
            continue;
        }
        // $<tenths-of-milliseconds as n or n.m, then * and / in any order>
        std::size_t i = at + 2;
        long long tenths = 0;
        bool digitSeen = false;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
            tenths = std::min(tenths * 10 + (s[i++] - '0'), 1LL << 30);
            digitSeen = true;
        }
        tenths *= 10;
        if (i < s.size() && s[i] == '.') {
            ++i;
            if (i < s.size() && s[i] >= '0' && s[i] <= '9') {
                tenths += s[i++] - '0';
                digitSeen = true;
            }
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        }
        bool proportional = false;
        for (; i < s.size() && (s[i] == '*' || s[i] == '/'); ++i) {
            if (s[i] == '*') proportional = true;
        }
        if (!digitSeen || i >= s.size() || s[i] != '>') {
            out.push_back(s[at++]);  // not padding: the $ is sent as it is
            continue;
        }
        at = i + 1;
        if (proportional) tenths *= std::max(affected, 1);
        if (padding.noPadChar) continue;
        // Whole milliseconds, at nine bits a character (a start bit, eight data bits).
        long long count = tenths / 10 * padding.baudRate / 9000;
        out.append(static_cast<std::size_t>(std::min(count, 100000LL)), padding.padChar);
    }
    return out;
}

}  // namespace numcross
