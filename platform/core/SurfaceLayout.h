// Where a game surface goes on a drawing area of another size, for every host alike. The game is
// laid out once for the size of its surface; a window resized, a page rotated or a surface
// re-made at another size shows that surface as large as fits, centred, with bars at the sides,
// and touches are mapped back through the same box.
#pragma once

#include <utility>

namespace hostcore {

// A rectangle of pixels of the drawing area, origin top-left, y down.
struct PixelBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelBox&) const = default;
};

// The largest box of the surface's shape that fits the area, centred.
PixelBox letterbox(int surfaceWidth, int surfaceHeight, int areaWidth, int areaHeight);

// A box of `width` × `height` centred in an area of `areaWidth` × `areaHeight` (it may be larger
// than the area, and reach past its sides).
PixelBox centredBox(int width, int height, int areaWidth, int areaHeight);

// A pixel of the area as a pixel of the surface shown in `box` (host coordinates: origin top-left).
std::pair<float, float> windowToSurface(const PixelBox& box, int surfaceWidth, int surfaceHeight, float x,
                                        float y);

// The renderer's viewport for a surface shown in `box` of an area of `areaWidth` × `areaHeight`:
// counted from the bottom, as renderers count, and without area (the whole output) when the box
// is the whole area and the surface its size.
PixelBox rendererViewport(const PixelBox& box, int surfaceWidth, int surfaceHeight, int areaWidth,
                          int areaHeight);

} // namespace hostcore
