// SPDX-License-Identifier: MIT
#include "console/text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace numcross {

namespace {

// A whole number's text, in a buffer of its own: a sign character where one is given, then the
// digits of the magnitude, written from the last.
class WholeText {
public:
    // The magnitude must not be negative and must fit a long long, as the cast is undefined beyond
    // that; any fraction is cut off.
    WholeText(char sign, double magnitude) {
        auto whole = static_cast<unsigned long long>(static_cast<long long>(magnitude));
        char* first = std::end(chars_);
        // Runs at least once, so that zero still gives the digit 0.
        do {
            *--first = static_cast<char>('0' + whole % 10);
            whole /= 10;
        } while (whole > 0);
        if (sign != '\0') *--first = sign;
        text_ = {first, static_cast<std::size_t>(std::end(chars_) - first)};
    }
    // The view points into this object's own buffer, so a copied view would still look at the
    // buffer of the object it came from.
    WholeText(const WholeText&) = delete;
    WholeText& operator=(const WholeText&) = delete;
    std::string_view text() const { return text_; }

private:
    char chars_[24];  // a sign and the 19 digits of the longest
    std::string_view text_;
};

}  // namespace

// A whole magnitude below 1e15 goes through WholeText, so 7 gives " 7"; its text is copied before
// the temporary dies. Larger values take the fraction path: 1e15 comes out as " 1e+15".
std::string numberText(double value) {
    char sign = value < 0 ? '-' : ' ';
    double magnitude = std::fabs(value);
    if (magnitude == std::floor(magnitude) && magnitude < 1e15) return std::string(WholeText(sign, magnitude).text());
    // Fractions never occur in the game; give them the shortest text that reads back as the same
    // single-precision value (by printf, which every C++ library has for floating point).
    float single = static_cast<float>(magnitude);
    char buffer[32];
    // Tries 1, 2, ... significant digits: 0.1 already stops at one. Nine are enough for any float,
    // and that limit also ends the loop for a NaN, which equals nothing.
    for (int digits = 1;; ++digits) {
        std::snprintf(buffer, sizeof buffer, "%.*g", digits, single);
        if (std::strtof(buffer, nullptr) == single || digits >= 9) break;
    }
    return std::string(1, sign) + buffer;
}

std::string rightChars(std::string_view text, int n) {
    if (n <= 0) return {};
    auto count = std::min<std::size_t>(static_cast<std::size_t>(n), text.size());
    return std::string(text.substr(text.size() - count));
}

std::string midChars(std::string_view text, int start, int n) {
    // This test must come before substr, which throws when it starts beyond the end. An n that is
    // too large is cut: "ABC" from 2 for 5 gives "BC".
    if (start < 1 || n <= 0 || static_cast<std::size_t>(start) > text.size()) return {};
    return std::string(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(n)));
}

std::string repeatChar(int n, std::string_view text) {
    if (n <= 0 || text.empty()) return {};
    return std::string(static_cast<std::size_t>(n), text.front());
}

int textLength(std::string_view text) { return static_cast<int>(text.size()); }

// Through unsigned char, so that codes from 128 up do not turn negative where char is signed.
int charCode(std::string_view text) { return text.empty() ? 0 : static_cast<unsigned char>(text.front()); }

// Collects the leading number first, skipping blanks even between digits, then works it out: "-1
// 2.5x" is collected as "-12.5". There is no exponent, so "1E5" gives 1, and text without digits
// gives 0.
double textValue(std::string_view text) {
    std::string spelled;
    for (char c : text) {
        if (c == ' ') continue;
        bool sign = (c == '-' || c == '+') && spelled.empty();
        bool point = c == '.' && spelled.find('.') == std::string::npos;
        if (!(sign || point || (c >= '0' && c <= '9'))) break;
        spelled += c;
    }
    double value = 0;
    bool negative = !spelled.empty() && spelled.front() == '-';
    // Zero until the point is met, then the place value of the last digit read.
    double scale = 0;
    for (char c : spelled) {
        if (c == '.') {
            scale = 1;
        } else if (c >= '0' && c <= '9') {
            if (scale > 0) {
                scale /= 10;
                value += (c - '0') * scale;
            } else {
                value = value * 10 + (c - '0');
            }
        }
    }
    return negative ? -value : value;
}

double floorOf(double value) { return std::floor(value); }

std::string fieldText(std::string_view format, double value) {
    auto width = static_cast<std::size_t>(std::count(format.begin(), format.end(), '#'));
    double whole = std::round(value);
    // The sign takes up a place of the field: -12 in "##" gives "%-12". A value such as -0.4
    // rounds to negative zero, which is not below zero and so gets no sign.
    WholeText number(whole < 0 ? '-' : '\0', std::fabs(whole));
    std::string_view digits = number.text();
    std::string text = digits.size() > width ? "%" : std::string(width - digits.size(), ' ');
    text += digits;
    return text;
}

}  // namespace numcross
