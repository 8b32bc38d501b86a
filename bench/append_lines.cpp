// SPDX-License-Identifier: MIT
// The floor under --print to a file: the lines of one printout appended to a file as the game
// sends them, a line a write, as many times as asked, and nothing else. bench/print_many.sh times
// it beside the game, so that what the kernel's writes cost alone is seen in the same run.
// Usage: numcross_append_lines PRINTOUT COUNT DESTINATION
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fputs("usage: numcross_append_lines PRINTOUT COUNT DESTINATION\n", stderr);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string printout{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<std::string_view> lines;
    for (std::size_t start = 0, end; (end = printout.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(std::string_view(printout).substr(start, end + 2 - start));
    const long count = std::atol(argv[2]);
    int fd = ::open(argv[3], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (!in || lines.empty() || count <= 0 || fd < 0) {
        std::fputs("numcross_append_lines: no printout, count or destination\n", stderr);
        return 1;
    }
    for (long n = 0; n < count; ++n) {
        for (std::string_view line : lines) {
            if (::write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
                std::perror("numcross_append_lines");
                return 1;
            }
        }
    }
    return ::close(fd) == 0 ? 0 : 1;
}
