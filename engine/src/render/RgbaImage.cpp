/*
 * Repacks four-byte pixels as three-byte RGB in the same order, dropping alpha.
 */
#include "engine/RgbaImage.h"

#include <algorithm>

namespace eng {

std::vector<uint8_t> RgbaImage::toRgb() const {
    // Negative sizes count as zero and give an empty result; pixels must hold four bytes per
    // pixel.
    std::vector<uint8_t> rgb(size_t(std::max(0, width)) * size_t(std::max(0, height)) * 3);
    const size_t red = bgra ? 2 : 0, blue = bgra ? 0 : 2;
    for (size_t i = 0, n = rgb.size() / 3; i < n; ++i) {
        rgb[i * 3] = pixels[i * 4 + red];
        rgb[i * 3 + 1] = pixels[i * 4 + 1];
        rgb[i * 3 + 2] = pixels[i * 4 + blue];
    }
    return rgb;
}

} // namespace eng
