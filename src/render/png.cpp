// SPDX-License-Identifier: MIT
#include "render/png.h"

#include <png.h>

#include <string>

#include "loaded/loaded_library.h"

namespace numcross {

namespace {

// libpng is loaded by name at the first picture written, so that a game that writes none never
// loads it; its functions have the types of its own header (see loaded/loaded_library.h).
struct PngLibrary {
    decltype(&::png_image_write_to_memory) png_image_write_to_memory = nullptr;
    decltype(&::png_image_free) png_image_free = nullptr;
};

#define NUMCROSS_TEXT_OF(value) #value
#define NUMCROSS_TEXT(value) NUMCROSS_TEXT_OF(value)

// The library of the soname that the build's header is of (libpng16.so.16), loaded once and kept.
const PngLibrary& loadPng() {
    static std::string why;
    static const PngLibrary* const loaded = []() -> const PngLibrary* {
        static LoadedLibrary library({"libpng" NUMCROSS_TEXT(PNG_LIBPNG_VER_MAJOR) NUMCROSS_TEXT(
            PNG_LIBPNG_VER_MINOR) ".so." NUMCROSS_TEXT(PNG_LIBPNG_VER_SONUM)});
        static PngLibrary png;
        if (library.loaded() && NUMCROSS_FIND(library, png, png_image_write_to_memory) &&
            NUMCROSS_FIND(library, png, png_image_free))
            return &png;
        why = "cannot load libpng (" + library.failure() + ")";
        return nullptr;
    }();
    if (loaded == nullptr) throw PngError(why);
    return *loaded;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) throw PngError("an empty picture makes no PNG");
    const PngLibrary& png = loadPng();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // Asked once for the size, then given a buffer of that size.
    png_alloc_size_t size = 0;
    const void* rgba = picture.rgba.data();
    auto stride = static_cast<png_int_32>(picture.width * 4);
    if (!png.png_image_write_to_memory(&image, nullptr, &size, 0, rgba, stride, nullptr)) {
        std::string reason = image.message;
        png.png_image_free(&image);
        throw PngError("cannot encode the PNG: " + reason);
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png.png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba, stride, nullptr)) {
        std::string reason = image.message;
        png.png_image_free(&image);
        throw PngError("cannot encode the PNG: " + reason);
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace numcross
