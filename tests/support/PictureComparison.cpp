/*
 * Measures how far two pictures differ, in colour and in position. differenceOf() joins a plain
 * mean with a count of pixels that no nearby colour in the other picture explains, and bestShift()
 * repeats the same mean at each offset in a square to find the closest fit. isFlat() looks at one
 * picture alone.
 */
#include "PictureComparison.h"

#include "engine/Texture.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace testing_support {

namespace {

// Pixels of `a` far outside the colours around them in `b`.
size_t farPixels(const eng::RgbaImage& a, const eng::RgbaImage& b) {
    size_t far = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const uint8_t* p = a.atTopLeft(x, y);
            bool outside = false;
            for (int c = 0; c < 3 && !outside; ++c) {
                int low = 255, high = 0;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        // Clamping repeats the border pixels, so at x = 0 the columns read are 0,
                        // 0 and 1.
                        const int qx = std::clamp(x + dx, 0, b.width - 1);
                        const int qy = std::clamp(y + dy, 0, b.height - 1);
                        const int value = b.atTopLeft(qx, qy)[c];
                        low = std::min(low, value);
                        high = std::max(high, value);
                    }
                // With neighbours from 100 to 120 and kFar at 24, values 76 to 144 pass while 75
                // and 145 count as far.
                outside = p[c] < low - PictureDifference::kFar || p[c] > high + PictureDifference::kFar;
            }
            if (outside) ++far;
        }
    return far;
}

// Mean RGB difference of the pixels both pictures have when `b` is moved by (dx, dy).
double shiftedMean(const eng::RgbaImage& a, const eng::RgbaImage& b, int dx, int dy) {
    double sum = 0;
    size_t count = 0;
    // The bounds keep both reads inside their pictures: with widths of 10 and dx = 2, x runs from
    // 2 to 9 and reads `b` at 0 to 7.
    for (int y = std::max(0, dy); y < std::min(a.height, b.height + dy); ++y)
        for (int x = std::max(0, dx); x < std::min(a.width, b.width + dx); ++x) {
            const uint8_t* p = a.atTopLeft(x, y);
            const uint8_t* q = b.atTopLeft(x - dx, y - dy);
            sum += std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
            ++count;
        }
    // No overlap gives infinity, so such a shift can't win in bestShift().
    return count ? sum / double(count * 3) : std::numeric_limits<double>::infinity();
}

} // namespace

PictureDifference differenceOf(const eng::RgbaImage& a, const eng::RgbaImage& b) {
    if (a.width != b.width || a.height != b.height || a.empty()) return {255, 1};
    PictureDifference d;
    d.meanPerChannel = shiftedMean(a, b, 0, 0);
    const size_t count = size_t(a.width) * size_t(a.height);
    // Both directions are needed. A lone white pixel on black in `a` is far from an all-black `b`,
    // but seen from `b` the black still lies within the range around it.
    d.farFraction = double(std::max(farPixels(a, b), farPixels(b, a))) / double(count);
    return d;
}

bool isFlat(const eng::RgbaImage& image) {
    if (image.empty()) return true;
    // Each pixel is compared with the first one, not its neighbour, so a slow gradient is not
    // taken for flat. Alpha is ignored.
    for (size_t i = 4; i + 3 < image.pixels.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(image.pixels[i + size_t(c)]) - int(image.pixels[size_t(c)])) > 8) return false;
    return true;
}

Shift bestShift(const eng::RgbaImage& a, const eng::RgbaImage& b, int range) {
    Shift best;
    double bestMean = shiftedMean(a, b, 0, 0);
    for (int dy = -range; dy <= range; ++dy)
        for (int dx = -range; dx <= range; ++dx) {
            const double mean = shiftedMean(a, b, dx, dy);
            // The small margin makes ties keep the earlier result, which starts at no shift, so
            // equal pictures give (0, 0).
            if (mean < bestMean - 1e-9) {
                bestMean = mean;
                best = {dx, dy};
            }
        }
    return best;
}

void savePair(const std::string& dir, const std::string& name, const eng::RgbaImage& a, const char* aName,
              const eng::RgbaImage& b, const char* bName) {
    eng::writePngRgb(dir + "/" + name + "-" + aName + ".png", a.width, a.height, a.toRgb());
    eng::writePngRgb(dir + "/" + name + "-" + bName + ".png", b.width, b.height, b.toRgb());
}

} // namespace testing_support
