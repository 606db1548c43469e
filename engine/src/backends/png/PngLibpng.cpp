// PNG decoding through libpng, for the native builds (writing is in PngEncoder.cpp).
#include "engine/Texture.h"

#include <cstring>
#include <png.h>

namespace eng {

bool decodePng(const std::vector<unsigned char>& bytes, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image image;
    // libpng's simplified interface requires a zeroed structure with the version set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Checked from the header, before memory is taken for the pixels.
    if (image.width > uint32_t(kLargestPictureSide) || image.height > uint32_t(kLargestPictureSide)) {
        png_image_free(&image);
        return false;
    }
    // Must precede PNG_IMAGE_SIZE, which depends on it; libpng converts other colour types to
    // these four bytes a pixel.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    // The outputs change only after a complete decode.
    rgba = std::move(buffer);
    return true;
}

} // namespace eng
