// SPDX-License-Identifier: MIT
#include "render/png.h"

#include <png.h>

#include <string>

namespace numcross {

// Encodes through libpng's simplified API in two passes over the same image: the first, with no
// buffer, learns the size, and the second writes into a vector of that size; a failure in either
// copies libpng's message before the image is freed, then throws PngError.
std::vector<std::uint8_t> encodePng(const Picture& picture) {
    if (picture.width <= 0 || picture.height <= 0) throw PngError("an empty picture makes no PNG");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    // Asked once for the size, then given a buffer of that size.
    png_alloc_size_t size = 0;
    const void* rgba = picture.rgba.data();
    auto stride = static_cast<png_int_32>(picture.width * 4);
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, stride, nullptr)) {
        std::string reason = image.message;
        png_image_free(&image);
        throw PngError("cannot encode the PNG: " + reason);
    }
    std::vector<std::uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba, stride, nullptr)) {
        std::string reason = image.message;
        png_image_free(&image);
        throw PngError("cannot encode the PNG: " + reason);
    }
    // The second call sets size to the bytes written, so the vector holds nothing beyond the PNG.
    bytes.resize(size);
    return bytes;
}

}  // namespace numcross
