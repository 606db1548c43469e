// PNG decoding and writing through stb_image and stb_image_write, for builds that have no libpng
// (the browser build: the WebAssembly toolchain brings no zlib or libpng of its own). The browser
// has no threads for the game: pictures are encoded in one piece.
#include "engine/PngEncoder.h"
#include "engine/Texture.h"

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
    // stb takes the length as an int, so a larger input has to be refused before the cast.
    if (bytes.empty() || bytes.size() > size_t(INT32_MAX)) return false;
    int w = 0, h = 0, channels = 0;
    // Reads only the header, so an oversized picture is refused before its pixels are allocated.
    if (!stbi_info_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels) ||
        w > kLargestPictureSide || h > kLargestPictureSide)
        return false;
    // The final 4 forces RGBA whatever the file holds; `channels` receives the file's own count
    // and is not used.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return false;
    // Copied because stb's buffer has to go back through stbi_image_free and cannot be adopted by
    // a vector.
    rgba.assign(pixels, pixels + size_t(w) * size_t(h) * 4);
    stbi_image_free(pixels);
    width = w;
    height = h;
    return true;
}

namespace {
// stb may deliver the file in several pieces, so each is added after the last.
void appendToString(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
}
} // namespace

// Checks the picture, repacks it as tight RGB and encodes that. An empty string means failure,
// with the reason in `error` if the caller gave one.
std::string encodePngRgb(const PixelRows& pixels, int /*strips*/, std::string* error) {
    auto fail = [&](const char* message) {
        if (error) *error = message;
        return std::string();
    };
    if (!pixels.data || pixels.width <= 0 || pixels.height <= 0) return fail("the picture has no pixels");
    if (pixels.width > kLargestEncodedSide || pixels.height > kLargestEncodedSide)
        return fail("the picture is too large");
    const size_t pixelBytes = pixels.layout == PixelRows::Layout::Rgb ? 3 : 4;
    // A 1080-pixel row of four-byte pixels needs a stride of at least 4320; a larger one is fine,
    // and its padding is skipped.
    if (pixels.stride < size_t(pixels.width) * pixelBytes) return fail("the picture's rows overlap");
    std::vector<uint8_t> rgb(size_t(pixels.width) * size_t(pixels.height) * 3);
    const bool reversed = pixels.layout == PixelRows::Layout::Bgra;
    for (int y = 0; y < pixels.height; ++y) {
        const uint8_t* from = pixels.data + size_t(y) * pixels.stride;
        uint8_t* to = rgb.data() + size_t(y) * size_t(pixels.width) * 3;
        for (int x = 0; x < pixels.width; ++x, from += pixelBytes, to += 3) {
            // Red and blue change places for Bgra: bytes 10, 20, 30, 255 become 30, 20, 10. The
            // fourth byte is dropped.
            to[0] = from[reversed ? 2 : 0];
            to[1] = from[1];
            to[2] = from[reversed ? 0 : 2];
        }
    }
    std::string encoded;
    // The last argument is the length of a row in bytes, which is exact since `rgb` has no
    // padding.
    if (!stbi_write_png_to_func(appendToString, &encoded, pixels.width, pixels.height, 3, rgb.data(),
                                pixels.width * 3))
        return fail("cannot encode the picture");
    return encoded;
}

} // namespace eng
