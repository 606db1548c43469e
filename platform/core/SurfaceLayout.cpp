/*
 * Fits one rectangle into another in whole pixels and maps points back through the result. The box
 * made by letterbox or centredBox can serve both windowToSurface and rendererViewport, so that
 * touches and drawing agree. Nothing is kept between calls.
 */
#include "SurfaceLayout.h"

#include <algorithm>

namespace hostcore {

PixelBox letterbox(int surfaceWidth, int surfaceHeight, int areaWidth, int areaHeight) {
    if (surfaceWidth <= 0 || surfaceHeight <= 0 || areaWidth <= 0 || areaHeight <= 0)
        return {0, 0, std::max(areaWidth, 0), std::max(areaHeight, 0)};
    // Compare in 64 bits: which side limits the picture, without rounding.
    const long long wideByHigh = 1LL * areaWidth * surfaceHeight,
                    highByWide = 1LL * areaHeight * surfaceWidth;
    PixelBox box;
    if (wideByHigh > highByWide) { // the area is wider than the surface: bars left and right
        box.height = areaHeight;
        // Adding half the divisor rounds to the nearest pixel. A 576 × 768 surface in a 1000 × 700
        // area gets (700 · 576 + 384) / 768 = 525 wide, and x becomes 237.
        box.width = int((1LL * areaHeight * surfaceWidth + surfaceHeight / 2) / surfaceHeight);
    } else { // taller (or the same shape): bars above and below
        box.width = areaWidth;
        box.height = int((1LL * areaWidth * surfaceHeight + surfaceWidth / 2) / surfaceWidth);
    }
    // A very thin shape could round to no pixels; at least one is kept, as windowToSurface divides
    // by both sides.
    box.width = std::clamp(box.width, 1, areaWidth);
    box.height = std::clamp(box.height, 1, areaHeight);
    box.x = (areaWidth - box.width) / 2;
    box.y = (areaHeight - box.height) / 2;
    return box;
}

PixelBox centredBox(int width, int height, int areaWidth, int areaHeight) {
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

std::pair<float, float> windowToSurface(const PixelBox& box, int surfaceWidth, int surfaceHeight, float x,
                                        float y) {
    if (box.width <= 0 || box.height <= 0) return {x, y};
    return {(x - float(box.x)) * float(surfaceWidth) / float(box.width),
            (y - float(box.y)) * float(surfaceHeight) / float(box.height)};
}

PixelBox rendererViewport(const PixelBox& box, int surfaceWidth, int surfaceHeight, int areaWidth,
                          int areaHeight) {
    if (areaWidth == surfaceWidth && areaHeight == surfaceHeight &&
        box == PixelBox{0, 0, areaWidth, areaHeight})
        return {};
    // With height 600 at y 30 in an area 700 high, the bottom edge is 70 from the bottom.
    return {box.x, areaHeight - box.y - box.height, box.width, box.height};
}

} // namespace hostcore
