// SPDX-License-Identifier: MIT
#include "render/png.h"

#include <dlfcn.h>
#include <png.h>

#include <string>

namespace numcross {

namespace {

// libpng is loaded by name at the first picture written, so that a game that writes none never
// loads it; its functions have the types of its own header, checked here at compile time.
struct PngLibrary {
    decltype(&png_image_write_to_memory) writeToMemory = nullptr;
    decltype(&png_image_free) free = nullptr;
};

template <typename Function>
bool find(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

#define NUMCROSS_TEXT_OF(value) #value
#define NUMCROSS_TEXT(value) NUMCROSS_TEXT_OF(value)

// The library of the soname that the build's header is of (libpng16.so.16), loaded once and kept.
const PngLibrary& loadPng() {
    static std::string why;
    static const PngLibrary* const loaded = []() -> const PngLibrary* {
        const char* soname = "libpng" NUMCROSS_TEXT(PNG_LIBPNG_VER_MAJOR) NUMCROSS_TEXT(PNG_LIBPNG_VER_MINOR)
            ".so." NUMCROSS_TEXT(PNG_LIBPNG_VER_SONUM);
        void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* error = dlerror();
            why = "cannot load libpng (" + std::string(error ? error : soname) + ")";
            return nullptr;
        }
        static PngLibrary png;
        if (find(library, "png_image_write_to_memory", png.writeToMemory) && find(library, "png_image_free", png.free))
            return &png;
        why = "cannot load libpng (" + std::string(soname) + " lacks a function)";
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
    if (!png.writeToMemory(&image, nullptr, &size, 0, rgba, stride, nullptr)) {
        std::string reason = image.message;
        png.free(&image);
        throw PngError("cannot encode the PNG: " + reason);
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png.writeToMemory(&image, bytes.data(), &size, 0, rgba, stride, nullptr)) {
        std::string reason = image.message;
        png.free(&image);
        throw PngError("cannot encode the PNG: " + reason);
    }
    bytes.resize(size);
    return bytes;
}

}  // namespace numcross
