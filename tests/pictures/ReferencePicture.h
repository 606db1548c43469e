// Reference pictures: what a screen drawn by the game is compared with, kept in the repository
// under tests/pictures/references/ at a quarter of the window's size in each direction.
//
// A picture drawn now is reduced the same way (each 4 × 4 block of window pixels averaged into
// one) and compared pixel by pixel. A reduced pixel differs when one of its colour channels is
// more than kPixelThreshold levels (of 255) away from the reference; the picture matches while
// at most kMaxDifferingShare of its pixels differ and the mean error over every channel stays
// under kMaxMeanError. On a mismatch the new picture and a difference picture are written into
// the build tree and named in the failure.
//
// With PAWVELLA_UPDATE_PICTURES set to a folder, nothing is compared: every picture is written
// there instead, under the reference's name (`make update-pictures` does this and then replaces
// the references with what was written).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// Why these numbers. The game draws the same pixels on every run, in every build type (the
// software renderer is single-threaded, the random seed and the frame time are fixed), so the
// tolerance is not there for noise of our own: it absorbs what the reduction leaves of a
// rasteriser's rounding or a font's hinting differing in the last level or the last pixel, and
// nothing a player could notice.
//  - A quarter of the size keeps the references small (about 30 KB a screen) and still shows a
//    button moved by one window pixel: every pixel along its edge changes by a quarter of the
//    edge's contrast, 40 - 50 levels against the sky for the title's play button.
//  - 16 levels (6 %) is well above rounding and well below such an edge.
//  - 0.05 % of the pixels is 24 at 768 x 1024 and 64 at 1080 x 1920. On the title at
//    768 x 1024 the play button moved by one window pixel changes 420 - 460 of them, the title
//    picture added at z-order 0 (under the leaves) 120 - 170, the kitten at 0.3 of its size in
//    place of 0.2 about 6,000 (the MisdrawnTitle cases keep checking all three).
//  - A mean error of one level catches a faint change that covers much of the screen (a
//    background a few levels lighter) and that no single pixel shows beyond the threshold.
inline constexpr int kReduction = 4;
inline constexpr int kPixelThreshold = 16;
inline constexpr double kMaxDifferingShare = 0.0005;
inline constexpr double kMaxMeanError = 1.0;

// RGB, 3 bytes a pixel, top row first.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    bool empty() const { return width <= 0 || height <= 0; }
};

// Each `factor` × `factor` block averaged into one pixel (sizes not divisible lose their edge).
Picture reduced(const Picture& full, int factor = kReduction);

bool readPng(const std::string& path, Picture& picture, std::string* error = nullptr);
// Writes through a temporary file, so a reference is never left half-written.
bool writePng(const std::string& path, const Picture& picture, std::string* error = nullptr);

struct Difference {
    int pixels = 0;    // pixels compared
    int differing = 0; // pixels with a channel more than kPixelThreshold away
    int largest = 0;   // largest difference of any channel, in levels
    double meanError = 0;
    // The box around the differing pixels, in the reduced picture (top-left origin).
    int left = 0, top = 0, right = -1, bottom = -1;

    bool withinTolerance() const {
        return double(differing) <= kMaxDifferingShare * double(pixels) && meanError <= kMaxMeanError;
    }
};

// `actual` and `expected` must have the same size.
Difference compare(const Picture& expected, const Picture& actual);
// Three pictures side by side: the reference, the picture drawn now, and the picture drawn now
// dimmed to grey with the differing pixels in red (brighter for larger differences) and the
// pixels that changed within the threshold in dark yellow.
Picture differencePicture(const Picture& expected, const Picture& actual);

// Whether PAWVELLA_UPDATE_PICTURES asks for new references instead of comparisons.
bool updatingReferences();

// Compares the full-size picture `drawn` with the reference `name` ("768x1024/title.png"), or in
// update mode writes it as the new reference.
::testing::AssertionResult matchesReference(const std::string& name, const Picture& drawn);

// The comparison alone, whatever the mode. On a mismatch the new picture and the difference
// picture are written under `outputName` (the reference's name when empty) as
// "<outputName without .png>.new.png" and ".difference.png" in the build tree.
::testing::AssertionResult compareWithReference(const std::string& name, const Picture& drawn,
                                                const std::string& outputName = {});

} // namespace pictures
