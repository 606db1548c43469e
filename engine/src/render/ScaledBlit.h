// A stretched upright picture written straight into 32-bit pixels (A, R, G, B from the top bit
// down, SDL's ARGB8888 and XRGB8888), filtered bilinearly. Which texels a target pixel reads
// depends only on that pixel and the picture's corners, never on the clip or on which part of
// the picture is being drawn: a picture drawn in pieces, or again under the damaged rectangles of
// a frame, gives exactly the pixels of the whole picture drawn at once. SDL's own stretch works
// the source rectangle out again from each clipped destination, so its pieces do not match.
#pragma once

#include "engine/PixelRect.h"
#include "engine/Renderer.h"

#include <cstdint>
#include <vector>

namespace eng {

struct PixelBuffer {
    uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0; // bytes from one row to the next
};

struct ConstPixelBuffer {
    const uint32_t* pixels = nullptr;
    int width = 0, height = 0;
    int pitch = 0;
};

enum class BlitBlend {
    Copy,     // written as they come (an opaque picture, or its opaque middle)
    Alpha,    // over what is there, by the picture's alpha
    Additive, // added to what is there, by the picture's alpha
};

// Where the picture lies on the target (x0 < x1, y0 < y1 in target pixels, y down) and which
// part of it shows there: texture coordinates at (x0, y0) and (x1, y1), either way round for a
// mirrored picture.
struct StretchedPicture {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    uint8_t r = 255, g = 255, b = 255, a = 255; // multiplies the texels
};

// Which two texels of a row (or a column) of the picture a target pixel reads, and how much of
// the second.
struct ScaledBlitTap {
    int32_t first, second;
    uint32_t weight; // of the second, in 256ths
};

// A picture on a parallelogram (turned, skewed or mirrored): its corners a, b and c on the target
// (y down; the fourth is b + c - a) and the texture coordinates there.
struct TurnedPicture {
    float ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
    float au = 0, av = 0, bu = 0, bv = 0, cu = 0, cv = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;
};

class ScaledBlitter {
public:
    // Writes the pixels of `picture` whose centres lie inside both the parallelogram and `within`,
    // filtered bilinearly. False, drawing nothing, for a parallelogram too thin or too far out
    // for the blitter's fixed point (the caller draws it some other way).
    bool blitTurned(const PixelBuffer& target, const ConstPixelBuffer& source, const TurnedPicture& picture,
                    const PixelRect& within, BlitBlend blend);

    // Writes the pixels of `picture` whose centres lie inside `within` (and on the target). A
    // null `source` fills with the colour alone. An edge of `within` meant to leave the picture's
    // own edge alone lies at least a pixel beyond it.
    void blit(const PixelBuffer& target, const ConstPixelBuffer* source, const StretchedPicture& picture,
              const PixelRect& within, BlitBlend blend);

private:
    using Tap = ScaledBlitTap;
    std::vector<Tap> columns_, rows_; // scratch, kept to spare allocations
};

} // namespace eng
