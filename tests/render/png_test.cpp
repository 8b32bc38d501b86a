// SPDX-License-Identifier: MIT
// Screenshots as PNG bytes: a picture reads back with the same pixels.
#include "render/png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "render/palette.h"

namespace numcross::testing {
namespace {

std::optional<Picture> readPng(const std::vector<std::uint8_t>& bytes) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return std::nullopt;
    image.format = PNG_FORMAT_RGBA;
    Picture picture(static_cast<int>(image.width), static_cast<int>(image.height));
    if (!png_image_finish_read(&image, nullptr, picture.rgba.data(), 0, nullptr)) return std::nullopt;
    return picture;
}

TEST(Screenshot, APngReadsBackWithTheSamePixels) {
    // The size of a 40-column screen, every pixel one of the sixteen colours in no even pattern.
    Picture picture(756, 420);
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) picture.set(x, y, textPalette[(x * 7 + y * y * 3 + x / 9) % 16]);
    }
    picture.set(0, 0, Rgb{1, 2, 3});
    picture.set(755, 419, Rgb{254, 253, 252});
    std::optional<Picture> back = readPng(encodePng(picture));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, picture.width);
    EXPECT_EQ(back->height, picture.height);
    EXPECT_EQ(back->rgba, picture.rgba);
    EXPECT_THROW(encodePng(Picture{}), PngError);
}

}  // namespace
}  // namespace numcross::testing
