// Writing pictures as PNG files: RGB without alpha, 8 bits a channel, for pictures a player hands
// to other apps. The pixels may come straight from a renderer's read-back (four bytes a pixel, in
// either byte order); the alpha byte is dropped while the rows are filtered.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace eng {

// A picture in memory, top row first, `stride` bytes from the start of one row to the next.
struct PixelRows {
    enum class Layout {
        Rgb,  // 3 bytes a pixel: R, G, B
        Rgba, // 4 bytes a pixel: R, G, B, then a byte that is ignored
        Bgra, // 4 bytes a pixel: B, G, R, then a byte that is ignored (SDL's ARGB8888 in memory)
    };
    const uint8_t* data = nullptr;
    int width = 0;
    int height = 0;
    size_t stride = 0;
    Layout layout = Layout::Rgba;
};

// The largest side encodePngRgb takes, as the renderers' off-screen targets.
inline constexpr int kLargestEncodedSide = 16384;

// The bytes of an RGB PNG file of `pixels`. The rows are cut into `strips` bands that are filtered
// and compressed at once on every core but one (at most 16) and joined into the file's one
// compressed stream; 0 lets the machine choose (two bands a thread, none smaller than a few rows). Empty,
// with `error` set, for a picture without pixels or with a side above kLargestEncodedSide.
std::string encodePngRgb(const PixelRows& pixels, int strips = 0, std::string* error = nullptr);

// Encodes `pixels` and writes them to `path` through writeFileAtomically, replacing an earlier
// file: whoever opens `path` sees the old file or the whole new one.
bool writePngRgb(const std::string& path, const PixelRows& pixels, std::string* error = nullptr);

} // namespace eng
