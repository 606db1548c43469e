// Upright rectangles on a render target (pixels, y down), and the arithmetic the renderer needs to
// leave out pixels that a later opaque picture covers.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace eng {

struct PixelRect {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0; // left, top, right, bottom

    bool empty() const { return !(x1 > x0 && y1 > y0); }
    double area() const { return empty() ? 0.0 : double(x1 - x0) * double(y1 - y0); }
    bool contains(const PixelRect& other) const {
        return other.x0 >= x0 && other.x1 <= x1 && other.y0 >= y0 && other.y1 <= y1;
    }
    bool overlaps(const PixelRect& other) const {
        return other.x0 < x1 && other.x1 > x0 && other.y0 < y1 && other.y1 > y0;
    }
    PixelRect intersection(const PixelRect& other) const {
        return {std::max(x0, other.x0), std::max(y0, other.y0), std::min(x1, other.x1),
                std::min(y1, other.y1)};
    }
    // The whole pixels inside, shrunk by `margin` pixels on every side (an edge within a 256th of
    // a pixel boundary, as float arithmetic leaves it, counts as on it).
    PixelRect wholePixelsInside(float margin = 0) const {
        constexpr float slack = 1.0f / 256;
        return {std::ceil(x0 + margin - slack), std::ceil(y0 + margin - slack),
                std::floor(x1 - margin + slack), std::floor(y1 - margin + slack)};
    }
};

// Appends what is left of `from` once `hole` is taken out: nothing, `from` itself, or up to four
// pieces (a band above the hole, one below, and the two sides between them). The pieces do not
// overlap and together cover exactly `from` minus `hole`.
inline void subtractRect(const PixelRect& from, const PixelRect& hole, std::vector<PixelRect>& out) {
    if (from.empty()) return;
    if (!from.overlaps(hole)) {
        out.push_back(from);
        return;
    }
    const PixelRect cut = from.intersection(hole);
    if (cut.y0 > from.y0) out.push_back({from.x0, from.y0, from.x1, cut.y0});
    if (cut.y1 < from.y1) out.push_back({from.x0, cut.y1, from.x1, from.y1});
    if (cut.x0 > from.x0) out.push_back({from.x0, cut.y0, cut.x0, cut.y1});
    if (cut.x1 < from.x1) out.push_back({cut.x1, cut.y0, from.x1, cut.y1});
}

} // namespace eng
