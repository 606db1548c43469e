// PNG decoding and writing through libpng, for the native builds.
#include "engine/Texture.h"

#include "engine/FileUtils.h"

#include <cstdio>
#include <cstring>
#include <png.h>

namespace eng {

// The header is read first, so the picture's size is checked before any memory is set aside for
// its pixels. The outputs are written after a complete decode; on failure they keep their old
// values.
bool decodePng(const std::vector<unsigned char>& bytes, int& width, int& height, std::vector<uint8_t>& rgba) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    if (image.width > uint32_t(kLargestPictureSide) || image.height > uint32_t(kLargestPictureSide)) {
        png_image_free(&image);
        return false;
    }
    // Has to be set before PNG_IMAGE_SIZE, which derives the buffer's size from it: a 10 x 10
    // picture takes 400 bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> buffer(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);
    rgba = std::move(buffer);
    return true;
}

namespace {

struct PngWriteProblem {
    char message[200] = "cannot write the picture";
};

[[noreturn]] void onPngWriteError(png_structp png, png_const_charp message) {
    auto* problem = static_cast<PngWriteProblem*>(png_get_error_ptr(png));
    std::snprintf(problem->message, sizeof problem->message, "%s", message);
    png_longjmp(png, 1);
}

void onPngWriteWarning(png_structp, png_const_charp) {}

void appendToString(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}

void flushNothing(png_structp) {}

// Plain C-style locals only: libpng reports errors by jumping back here. zlib's fastest level and
// the Up filter write a full-screen picture of the game (1080 x 1920, flat colours and soft
// gradients) about three times as fast as libpng's defaults, for a file some 15% larger: the share
// button must answer at once, and the picture is only handed to the share sheet.
bool encodeRgb(std::string& out, int width, int height, const uint8_t* rgb, PngWriteProblem& problem) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, &problem, onPngWriteError, onPngWriteWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &out, appendToString, flushNothing);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_write_info(png, info);
    const size_t rowBytes = size_t(width) * 3;
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + size_t(y) * rowBytes);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

} // namespace

bool writePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string* error) {
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        if (error) *error = "bad image size";
        return false;
    }
    std::string encoded;
    PngWriteProblem problem;
    if (!encodeRgb(encoded, width, height, rgb.data(), problem)) {
        if (error) *error = problem.message;
        return false;
    }
    return writeFileAtomically(path, encoded, error);
}

} // namespace eng
