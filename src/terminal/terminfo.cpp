// SPDX-License-Identifier: MIT
#include "terminal/terminfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// Reads a compiled entry front to back, never past its end: every read says whether it could.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    bool shorts(int count, std::vector<int>& into) { return integers(count, 2, into); }
    bool integers(int count, int width, std::vector<int>& into) {
        if (count < 0 || static_cast<std::size_t>(count) * static_cast<std::size_t>(width) > left()) return false;
        into.resize(static_cast<std::size_t>(count));
        for (int& value : into) {
            auto byte = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes_[at_ + i])); };
            std::uint32_t word = byte(0) | byte(1) << 8;
            if (width == 4) word |= byte(2) << 16 | byte(3) << 24;
            value = width == 4 ? static_cast<std::int32_t>(word) : static_cast<std::int16_t>(word);
            at_ += static_cast<std::size_t>(width);
        }
        return true;
    }
    bool take(int count, std::string_view& into) {
        if (count < 0 || static_cast<std::size_t>(count) > left()) return false;
        into = bytes_.substr(at_, static_cast<std::size_t>(count));
        at_ += static_cast<std::size_t>(count);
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

// A string of a string table at `offset`: absent (-1), cancelled (-2) or out of the table are
// none; one that runs to the table's end without its NUL is refused.
bool stringAt(std::string_view table, int offset, std::optional<std::string>& into) {
    into.reset();
    if (offset < 0) return true;
    if (static_cast<std::size_t>(offset) >= table.size()) return false;
    std::string_view rest = table.substr(static_cast<std::size_t>(offset));
    std::size_t end = rest.find('\0');
    if (end == std::string_view::npos) return false;
    into.emplace(rest.substr(0, end));
    return true;
}

constexpr int legacyMagic = 0432;
constexpr int numbers32Magic = 01036;
constexpr int stackSize = 20;
constexpr int maxWidth = 999;

bool readFile(const std::string& path, std::string& bytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat status {};
    bool ok = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
    bytes.clear();
    char buffer[4096];
    while (ok) {
        ssize_t count = ::read(fd, buffer, sizeof buffer);
        if (count < 0) ok = false;
        if (count <= 0) break;
        bytes.append(buffer, static_cast<std::size_t>(count));
        if (bytes.size() > TermInfo::largestEntry) ok = false;  // too large: damaged
    }
    ::close(fd);
    return ok;
}

std::string hexOf(unsigned char c) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", c);
    return hex;
}

}  // namespace

std::vector<std::string> entryFolders() {
    std::vector<std::string> folders;
    auto addList = [&folders](std::string_view list, bool emptyIsSystem) {
        for (;;) {
            std::size_t colon = list.find(':');
            std::string_view folder = list.substr(0, colon);
            if (!folder.empty()) {
                folders.emplace_back(folder);
            } else if (emptyIsSystem) {
                std::string_view system = NUMCROSS_TERMINFO_DIRS;
                while (!system.empty()) {
                    std::size_t end = system.find(':');
                    if (!system.substr(0, end).empty()) folders.emplace_back(system.substr(0, end));
                    system = end == std::string_view::npos ? std::string_view() : system.substr(end + 1);
                }
            }
            if (colon == std::string_view::npos) return;
            list.remove_prefix(colon + 1);
        }
    };
    if (const char* own = std::getenv("TERMINFO"); own != nullptr && *own != '\0') folders.emplace_back(own);
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        folders.push_back(std::string(home) + "/.terminfo");
    }
    const char* list = std::getenv("TERMINFO_DIRS");
    if (list != nullptr && *list != '\0') {
        addList(list, true);
    } else {
        addList(NUMCROSS_TERMINFO_DIRS, false);
    }
    return folders;
}

std::optional<TermInfo> TermInfo::find(std::string_view name) {
    // A name that cannot be a file's own in a folder: no path, no "." or "..", no absurd length.
    if (name.empty() || name.size() > 512 || name == "." || name == ".." || name.find('/') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    std::string bytes;
    for (const std::string& folder : entryFolders()) {
        auto first = static_cast<unsigned char>(name[0]);
        for (const std::string& letter : {std::string(1, name[0]), hexOf(first)}) {
            if (!readFile(folder + "/" + letter + "/" + std::string(name), bytes)) continue;
            if (std::optional<TermInfo> entry = parse(bytes)) return entry;
        }
    }
    return std::nullopt;
}

std::optional<TermInfo> TermInfo::parse(std::string_view bytes) {
    if (bytes.size() > largestEntry) return std::nullopt;
    Reader reader(bytes);
    std::vector<int> header;
    if (!reader.shorts(6, header)) return std::nullopt;
    if (header[0] != legacyMagic && header[0] != numbers32Magic) return std::nullopt;
    int numberWidth = header[0] == numbers32Magic ? 4 : 2;
    int nameSize = header[1], booleanCount = header[2], numberCount = header[3], stringCount = header[4],
        tableSize = header[5];
    TermInfo entry;
    std::string_view names, booleans, table;
    std::vector<int> offsets;
    if (nameSize <= 0 || !reader.take(nameSize, names) || !reader.take(booleanCount, booleans)) return std::nullopt;
    reader.alignEven();
    if (!reader.integers(numberCount, numberWidth, entry.numbers_) || !reader.shorts(stringCount, offsets) ||
        !reader.take(tableSize, table)) {
        return std::nullopt;
    }
    std::size_t nameEnd = names.find('\0');
    if (nameEnd == std::string_view::npos) return std::nullopt;
    entry.names_ = std::string(names.substr(0, nameEnd));
    entry.booleans_.assign(booleans.begin(), booleans.end());
    entry.strings_.resize(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        if (!stringAt(table, offsets[i], entry.strings_[i])) return std::nullopt;
    }

    // The extended part, where there is one: its own header, values, then the names of all.
    reader.alignEven();
    if (reader.left() == 0) return entry;
    std::vector<int> extended;
    if (!reader.shorts(5, extended)) return std::nullopt;
    int extendedBooleans = extended[0], extendedNumbers = extended[1], extendedStrings = extended[2],
        extendedTableSize = extended[4];  // extended[3]: the count of the table's strings, names and values
    std::string_view flags, extendedTable;
    std::vector<int> numbers, valueOffsets, nameOffsets;
    if (!reader.take(extendedBooleans, flags)) return std::nullopt;
    reader.alignEven();
    if (!reader.integers(extendedNumbers, numberWidth, numbers) || !reader.shorts(extendedStrings, valueOffsets)) {
        return std::nullopt;
    }
    long nameCount = static_cast<long>(extendedBooleans) + extendedNumbers + extendedStrings;
    if (!reader.shorts(static_cast<int>(nameCount), nameOffsets) || !reader.take(extendedTableSize, extendedTable)) {
        return std::nullopt;
    }
    // The names follow the last of the values' strings.
    std::size_t namesStart = 0;
    std::vector<std::optional<std::string>> values(valueOffsets.size());
    for (std::size_t i = 0; i < valueOffsets.size(); ++i) {
        if (!stringAt(extendedTable, valueOffsets[i], values[i])) return std::nullopt;
        if (values[i]) namesStart = std::max(namesStart, static_cast<std::size_t>(valueOffsets[i]) + values[i]->size() + 1);
    }
    std::string_view nameTable = extendedTable.substr(std::min(namesStart, extendedTable.size()));
    std::vector<std::string> extendedNames(nameOffsets.size());
    for (std::size_t i = 0; i < nameOffsets.size(); ++i) {
        std::optional<std::string> name;
        if (!stringAt(nameTable, nameOffsets[i], name) || !name) return std::nullopt;
        extendedNames[i] = std::move(*name);
    }
    std::size_t next = 0;
    for (unsigned char flag : flags) {
        entry.extendedBooleans_.push_back({extendedNames[next++], static_cast<signed char>(flag), {}});
    }
    for (int number : numbers) entry.extendedNumbers_.push_back({extendedNames[next++], number, {}});
    for (auto& value : values) entry.extendedStrings_.push_back({extendedNames[next++], -1, std::move(value)});
    return entry;
}

bool TermInfo::flag(std::string_view name) const {
    int index = standardIndex(standardBooleans, name);
    if (index >= 0) return static_cast<std::size_t>(index) < booleans_.size() && booleans_[static_cast<std::size_t>(index)] == 1;
    for (const Extended& capability : extendedBooleans_) {
        if (capability.name == name) return capability.value == 1;
    }
    return false;
}

int TermInfo::number(std::string_view name) const {
    int index = standardIndex(standardNumbers, name);
    if (index >= 0) {
        return static_cast<std::size_t>(index) < numbers_.size() ? std::max(numbers_[static_cast<std::size_t>(index)], -1) : -1;
    }
    for (const Extended& capability : extendedNumbers_) {
        if (capability.name == name) return std::max(capability.value, -1);
    }
    return -1;
}

const char* TermInfo::string(std::string_view name) const {
    int index = standardIndex(standardStrings, name);
    if (index >= 0) {
        if (static_cast<std::size_t>(index) >= strings_.size()) return nullptr;
        const std::optional<std::string>& value = strings_[static_cast<std::size_t>(index)];
        return value ? value->c_str() : nullptr;
    }
    for (const Extended& capability : extendedStrings_) {
        if (capability.name == name) return capability.text ? capability.text->c_str() : nullptr;
    }
    return nullptr;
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
        char c = s[at++];
        if (c != '%') {
            out.push_back(c);
            continue;
        }
        if (at >= s.size()) break;
        c = s[at++];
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
            out.push_back(s[at++]);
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
