// PNG decoding and writing through stb_image and stb_image_write, for builds that have no libpng
// (the browser build: the WebAssembly toolchain brings no zlib or libpng of its own).
#include "engine/Texture.h"

#include "engine/FileUtils.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wold-style-cast"
#pragma GCC diagnostic ignored "-Wcast-align"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wnull-dereference"
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

bool decodePng(const std::vector<unsigned char>& bytes, int& width, int& height, std::vector<uint8_t>& rgba) {
    // stb_image takes the length as an int, so a buffer above INT32_MAX bytes must be turned away
    // before the casts below.
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    // Reading just the header first refuses an oversized picture before memory for its pixels is
    // allocated.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels) ||
        w > kLargestPictureSide || h > kLargestPictureSide)
        return false;
    // The final 4 asks for RGBA whatever the file stores; channels receives the file's own count
    // and is not used further.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return false;
    // The pixels are copied so that stb's buffer can be freed at once. The outputs are written
    // only from here on, so a failed decode leaves the caller's values as they were.
    rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    width = w;
    height = h;
    return true;
}

namespace {
// stb may hand over the encoded file in several pieces, so each call appends to the string passed
// as context.
void appendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}
} // namespace

bool writePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string* error) {
    if (width <= 0 || height <= 0 || rgb.size() < size_t(width) * size_t(height) * 3) {
        if (error) *error = "bad image size";
        return false;
    }
    std::string encoded;
    // The last argument is the row stride in bytes: rows are packed, so a picture 100 wide has a
    // stride of 300.
    if (!stbi_write_png_to_func(appendToString, &encoded, width, height, 3, rgb.data(), width * 3)) {
        if (error) *error = "cannot encode the picture";
        return false;
    }
    return writeFileAtomically(path, encoded, error);
}

} // namespace eng
