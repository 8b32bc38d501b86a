#include "render/png.h"

#include <png.h>

namespace numcross {

void writePng(const Picture& picture, const std::string& path) {
    if (picture.width <= 0 || picture.height <= 0) throw PngError("cannot write an empty picture to " + path);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(picture.width);
    image.height = static_cast<png_uint_32>(picture.height);
    image.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&image, path.c_str(), 0, picture.rgba.data(), picture.width * 4, nullptr)) {
        std::string reason = image.message;
        png_image_free(&image);
        throw PngError("cannot write the PNG file " + path + ": " + reason);
    }
}

}  // namespace numcross
