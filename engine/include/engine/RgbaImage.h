// A picture read back from a renderer, whichever one drew it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace eng {

// RGBA, 4 bytes per pixel, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    // B, G, R, A in memory instead: a picture read back for a file in the order SDL keeps it
    // (ARGB8888), without converting it. atTopLeft and atWindow do not swap the bytes.
    bool bgra = false;

    bool empty() const { return width <= 0 || height <= 0; }
    // The pixel at (x, y) counted from the top-left corner, as SDL and PNG files count.
    const uint8_t* atTopLeft(int x, int y) const {
        return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
    }
    // The pixel at window coordinates (origin bottom-left, y up), as the scene counts.
    const uint8_t* atWindow(int x, int y) const { return atTopLeft(x, height - 1 - y); }
    // RGB without alpha, top row first.
    std::vector<uint8_t> toRgb() const;
};

} // namespace eng
