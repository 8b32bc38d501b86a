// SPDX-License-Identifier: MIT
// Writes the program's icon as a PNG, for installing: write_icon FILE [SIZE, a multiple of 72 or of 64].
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "posix/font_file.h"
#include "render/icon.h"
#include "render/png.h"

int main(int argc, char** argv) {
    using namespace numcross;
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s FILE [SIZE]\n", argv[0]);
        return 2;
    }
    try {
        int size = argc == 3 ? std::stoi(argv[2]) : iconSize;
        if (size <= 0 || (size % iconSize != 0 && size % narrowIconSize != 0)) {
            std::fprintf(stderr, "%s: the size must be a multiple of %d or of %d\n", argv[0], iconSize, narrowIconSize);
            return 2;
        }
        const Font font = consoleFont();
        Picture icon = size % iconSize == 0 ? renderIcon(font) : renderNarrowIcon(font);
        std::vector<std::uint8_t> png = encodePng(scaleNearest(icon, size, size));
        std::ofstream out(argv[1], std::ios::binary);
        if (!out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size())) ||
            !out.flush()) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
