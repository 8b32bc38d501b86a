// SPDX-License-Identifier: MIT
// Writes the program's icon, for installing: write_icon FILE.png [SIZE] or write_icon FILE.svg.
// The sizes are those renderIconOfSize draws (72 by default); the SVG is the icon of 64, scalable.
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "posix/font_file.h"
#include "render/icon.h"
#include "render/png.h"

namespace {

bool writeFile(const char* path, const void* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    return out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size)) && out.flush();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace numcross;
    std::string_view path = argc >= 2 ? argv[1] : "";
    const bool svg = path.ends_with(".svg");
    if (argc < 2 || argc > 3 || (svg && argc == 3)) {
        std::fprintf(stderr, "usage: %s FILE.png [SIZE] | FILE.svg\n", argv[0]);
        return 2;
    }
    try {
        int size = argc == 3 ? std::stoi(argv[2]) : svg ? narrowIconSize : iconSize;
        if (!isIconSize(size)) {
            std::fprintf(stderr, "%s: the size must be 16, 24, 32, 48 or a multiple of %d or of %d\n", argv[0],
                         iconSize, narrowIconSize);
            return 2;
        }
        Picture icon = renderIconOfSize(consoleFont(), size);
        bool written;
        if (svg) {
            std::string text = svgOfPicture(icon);
            written = writeFile(argv[1], text.data(), text.size());
        } else {
            std::vector<std::uint8_t> png = encodePng(icon);
            written = writeFile(argv[1], png.data(), png.size());
        }
        if (!written) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[1]);
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
