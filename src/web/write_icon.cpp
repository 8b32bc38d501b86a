// Writes the program's icon for the page as raw RGBA dots, SIZE x SIZE (a multiple of 64), from
// the site's unpacked screen font: write_icon FONT SIZE FILE. It runs under node at build time,
// where the page's build has no PNG library; src/web/site_files.mjs makes the PNG of it.
#include <cstdio>
#include <exception>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "render/icon.h"

int main(int argc, char** argv) {
    using namespace numcross;
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s FONT SIZE FILE\n", argv[0]);
        return 2;
    }
    try {
        int size = std::stoi(argv[2]);
        if (size <= 0 || size % narrowIconSize != 0) {
            std::fprintf(stderr, "%s: the size must be a multiple of %d\n", argv[0], narrowIconSize);
            return 2;
        }
        std::ifstream in(argv[1], std::ios::binary);
        std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (!in.eof() && in.fail()) throw std::runtime_error(std::string("cannot read ") + argv[1]);
        Picture icon = scaleNearest(renderNarrowIcon(Font::fromBytes(bytes)), size, size);
        std::ofstream out(argv[3], std::ios::binary);
        if (!out.write(reinterpret_cast<const char*>(icon.rgba.data()), static_cast<std::streamsize>(icon.rgba.size())) ||
            !out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[3]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
