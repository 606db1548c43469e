// Comparing two pictures of one scene drawn by different renderers: close enough, not blank, not
// moved.
#pragma once

#include "engine/RgbaImage.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <string>

namespace testing_support {

struct PictureDifference {
    double meanPerChannel = 0; // mean absolute difference of R, G and B, 0..255
    // Share of pixels whose colour lies more than kFar outside the colours around the same place
    // (3 x 3 pixels) in the other picture. Two rasterisers may put an edge a pixel apart and
    // filter a picture's texels a little differently; a wrong blend, tint or picture, or
    // something missing or moved further, shows up here.
    double farFraction = 0;
    static constexpr int kFar = 24;
};

// Pictures of different sizes (or empty) are as far apart as can be.
PictureDifference differenceOf(const eng::RgbaImage& a, const eng::RgbaImage& b);

// A picture all of one colour (blank, black, white, a lost texture drawn as a block) shows
// nothing; comparing it proves nothing.
bool isFlat(const eng::RgbaImage& image);

// Where `b` is closest to `a` when moved by up to `range` pixels each way. Two rasterisers that
// round a picture's position differently (SDL's software renderer puts some scaled pictures half
// a pixel off) may come out a pixel apart; more is something moved.
struct Shift {
    int dx = 0, dy = 0;
    int largest() const { return std::max(std::abs(dx), std::abs(dy)); }
};
Shift bestShift(const eng::RgbaImage& a, const eng::RgbaImage& b, int range = 3);

// Saves both pictures (RGB PNG) as `<dir>/<name>-<aName>.png` and `-<bName>.png` for a look.
void savePair(const std::string& dir, const std::string& name, const eng::RgbaImage& a, const char* aName,
              const eng::RgbaImage& b, const char* bName);

} // namespace testing_support
