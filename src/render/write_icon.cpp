// SPDX-License-Identifier: MIT
// Writes the program's icon at build time: write_icon [--font FONT] FILE.png [SIZE], FILE.svg, or
// FILE.rgba SIZE. The sizes are those renderIconOfSize draws (72 by default); the SVG is the icon of
// 64, scalable; the RGBA file is the raw dots, SIZE x SIZE, for a build without a PNG library (the
// page's, run under node, whose src/web/site_files.mjs makes the PNG of them). The font is the
// console-data font unless FONT names one.
#include <cstdio>
#include <exception>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "posix/font_file.h"
#include "render/icon.h"
#if NUMCROSS_ICON_PNG
#include "render/png.h"
#endif

namespace {

bool writeFile(const std::string& path, const void* bytes, std::size_t size) {
    std::ofstream out(path, std::ios::binary);
    return out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size)) && out.flush();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace numcross;
    std::vector<std::string> arguments(argv + 1, argv + argc);
    std::optional<std::string> fontPath;
    if (arguments.size() >= 2 && arguments[0] == "--font") {
        fontPath = arguments[1];
        arguments.erase(arguments.begin(), arguments.begin() + 2);
    }
    const std::string path = arguments.empty() ? "" : arguments[0];
    const bool svg = path.ends_with(".svg"), rgba = path.ends_with(".rgba");
    if (arguments.empty() || arguments.size() > 2 || (svg && arguments.size() == 2) ||
        (rgba && arguments.size() != 2)) {
        std::fprintf(stderr, "usage: %s [--font FONT] FILE.png [SIZE] | FILE.svg | FILE.rgba SIZE\n", argv[0]);
        return 2;
    }
    try {
        int size = arguments.size() == 2 ? std::stoi(arguments[1]) : svg ? narrowIconSize : iconSize;
        if (!isIconSize(size)) {
            std::fprintf(stderr, "%s: the size must be 16, 24, 32, 48 or a multiple of %d or of %d\n", argv[0],
                         iconSize, narrowIconSize);
            return 2;
        }
        Picture icon = renderIconOfSize(fontPath ? readFont(*fontPath) : consoleFont(), size);
        bool written;
        if (svg) {
            std::string text = svgOfPicture(icon);
            written = writeFile(path, text.data(), text.size());
        } else if (rgba) {
            written = writeFile(path, icon.rgba.data(), icon.rgba.size());
        } else {
#if NUMCROSS_ICON_PNG
            std::vector<std::uint8_t> png = encodePng(icon);
            written = writeFile(path, png.data(), png.size());
#else
            std::fprintf(stderr, "%s: this build writes no PNG (it has no PNG library): write FILE.rgba\n", argv[0]);
            return 2;
#endif
        }
        if (!written) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
            return 1;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
